#pragma once

#include <QLineEdit>

// A one-line edit box. With AutoSelect false its text is never selected when it gets the focus:
// the cursor goes to the end, so typing adds to the text. QLineEdit selects everything whenever
// the focus comes by Tab, by a shortcut or to the first control of a window being shown.
class TEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(bool AutoSelect READ AutoSelect WRITE setAutoSelect)

public:
    explicit TEdit(QWidget* parent = nullptr);

    bool AutoSelect() const { return autoSelect_; }
    void setAutoSelect(bool autoSelect) { autoSelect_ = autoSelect; }

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    bool autoSelect_ = true;
};
