#pragma once

#include <QAccessible>
#include <QListWidget>

// A list of text lines in which no row is current or selected until the user picks one.
// QListWidget makes the first row current, and draws it so, whenever it gets the focus by any
// means but the mouse. ItemHeight fixes the height of every row in pixels (0: the font's).
// HeaderRows lines at the top are no items: the first is the header of the columns, the others
// space it from the items; they are drawn as the others, but the arrows and the mouse pass
// them by, and a screen reader hears the first as the list's column header.
class TListBox : public QListWidget {
    Q_OBJECT
    Q_PROPERTY(int ItemHeight READ ItemHeight WRITE setItemHeight)

public:
    explicit TListBox(QWidget* parent = nullptr);

    int ItemHeight() const { return itemHeight_; }
    void setItemHeight(int height);
    int HeaderRows() const { return headerRows_; }
    void setHeaderRows(int rows);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;

private:
    void MarkHeaderRows(int first, int last);
    void TellRow(QAccessible::Event type, const QModelIndex& index);

    int itemHeight_ = 0;
    int headerRows_ = 0;
};
