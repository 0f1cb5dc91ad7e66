#pragma once

#include <QListWidget>

// A list of text lines in which no row is current or selected until the user picks one.
// QListWidget makes the first row current, and draws it so, whenever it gets the focus by any
// means but the mouse.
class TListBox : public QListWidget {
    Q_OBJECT

public:
    explicit TListBox(QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
};
