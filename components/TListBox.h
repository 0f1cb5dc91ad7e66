#pragma once

#include <QListWidget>

// A list of text lines in which no row is current or selected until the user picks one.
// QListWidget makes the first row current, and draws it so, whenever it gets the focus by any
// means but the mouse. ItemHeight fixes the height of every row in pixels (0: the font's).
class TListBox : public QListWidget {
    Q_OBJECT
    Q_PROPERTY(int ItemHeight READ ItemHeight WRITE setItemHeight)

public:
    explicit TListBox(QWidget* parent = nullptr);

    int ItemHeight() const { return itemHeight_; }
    void setItemHeight(int height);

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    int itemHeight_ = 0;
};
