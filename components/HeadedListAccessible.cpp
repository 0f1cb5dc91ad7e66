/*
 * Presents a list box to assistive technology as a table of one column whose header rows are kept
 * apart from its items. Two numberings meet here: list box rows, which count the header, and child
 * indexes, which start below it; HeaderRows() is the distance between them. The list makes a row
 * object when one is first asked for, registers it with Qt and keeps its id, and deletes the rows
 * when it is destroyed itself. Row objects hold no text or selection and read both from the list
 * box at each call.
 */
#include "components/HeadedListAccessible.h"

#include "components/TListBox.h"

#include <QAccessibleWidget>
#include <QMap>
#include <QPointer>

namespace {

// One row of the list, by its row in the list box (the header's included).
class ListRowAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    // The row is a list box row, header included, and the role is chosen by the caller.
    ListRowAccessible(TListBox* list, int row, QAccessible::Role role)
        : list_(list), row_(row), role_(role) {}

    // A row object can outlast its item, and the list box too. It turns invalid when the list box
    // is gone or has shrunk: row 3 needs a count of at least 4.
    bool isValid() const override { return list_ != nullptr && row_ < list_->count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return List()->window(); }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return List(); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    // The name comes from the item's accessible text, not from its display text, so an item
    // without that role has an empty name.
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? Item()->data(Qt::AccessibleTextRole).toString() : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        // visualItemRect answers in the viewport's coordinates, so the corner is mapped through
        // the viewport; mapping through the list box would be off by its frame.
        const QRect shown = list_->visualItemRect(Item());
        return QRect(list_->viewport()->mapToGlobal(shown.topLeft()), shown.size());
    }
    QAccessible::Role role() const override { return role_; }
    QAccessible::State state() const override {
        QAccessible::State s;
        // A header row is not a choice, so it reports neither selectable nor focusable.
        if (row_ < list_->HeaderRows()) {
            return s;
        }
        s.selectable = s.focusable = true;
        s.selected = Item()->isSelected();
        // The current row survives the loss of focus, so it counts as focused only while the list
        // box has the keyboard.
        s.focused = list_->hasFocus() && list_->currentRow() == row_;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TableCellInterface
                   ? static_cast<QAccessibleTableCellInterface*>(this)
                   : nullptr;
    }

    bool isSelected() const override { return Item()->isSelected(); }
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return 0; }
    // The inverse of child(): with one header row, list box row 3 is table row 2.
    int rowIndex() const override { return row_ - list_->HeaderRows(); }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return List(); }

private:
    QAccessibleInterface* List() const { return QAccessible::queryAccessibleInterface(list_); }
    QListWidgetItem* Item() const { return list_->item(row_); }

    // Becomes null by itself when the list box is destroyed, which isValid checks.
    QPointer<TListBox> list_;
    int row_;
    QAccessible::Role role_;
};

// The list: one column, its items the rows below the header. Reading and moving the selection
// is what a reader asks of it; it selects nothing itself.
class HeadedListAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit HeadedListAccessible(TListBox* list) : QAccessibleWidget(list, QAccessible::List) {}
    // Rows have no QObject whose destruction would make Qt drop them, so they must be removed from
    // its registry here.
    ~HeadedListAccessible() override {
        for (QAccessible::Id id : rows_) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableInterface) {
            return static_cast<QAccessibleTableInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    // Held at zero for a list box with fewer rows than its header: with one header row and no rows
    // yet, 0 - 1 would give -1.
    int childCount() const override { return std::max(0, List()->count() - List()->HeaderRows()); }
    QAccessibleInterface* child(int index) const override {
        return index >= 0 && index < childCount() ? Row(index + List()->HeaderRows()) : nullptr;
    }
    // Searches the rows made so far, since a row not yet asked for has no interface to compare.
    // With one header row, the row kept under key 3 gives 2, and the header gives -1, as it is no
    // child.
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (auto at = rows_.begin(); at != rows_.end(); ++at) {
            if (QAccessible::accessibleInterface(at.value()) == child) {
                return at.key() >= List()->HeaderRows() ? at.key() - List()->HeaderRows() : -1;
            }
        }
        return -1;
    }
    QAccessibleInterface* focusChild() const override {
        // With no current row, currentRow() is -1 and the index is negative; with the header
        // current it is negative too. In both cases child() returns null.
        return List()->hasFocus() ? child(List()->currentRow() - List()->HeaderRows()) : nullptr;
    }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override {
        return column == 0 ? child(row) : nullptr;
    }
    // With one column, selected cells and selected rows are the same count.
    int selectedCellCount() const override { return static_cast<int>(selectedRows().size()); }
    QList<QAccessibleInterface*> selectedCells() const override {
        QList<QAccessibleInterface*> cells;
        for (int row : selectedRows()) {
            cells.append(child(row));
        }
        return cells;
    }
    QString columnDescription(int column) const override {
        QAccessibleInterface* header = Header();
        return column == 0 && header != nullptr ? header->text(QAccessible::Name) : QString();
    }
    QString rowDescription(int) const override { return QString(); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return static_cast<int>(selectedRows().size()); }
    int columnCount() const override { return 1; }
    int rowCount() const override { return childCount(); }
    QList<int> selectedColumns() const override { return {}; }
    // Gives child indexes, not list box rows, so the results can go straight to child() or
    // cellAt().
    QList<int> selectedRows() const override {
        QList<int> rows;
        for (int row = 0; row < childCount(); ++row) {
            if (isRowSelected(row)) {
                rows.append(row);
            }
        }
        return rows;
    }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override {
        // The range check comes first because item() returns null for a row that does not exist.
        return row >= 0 && row < childCount() &&
               List()->item(row + List()->HeaderRows())->isSelected();
    }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // Rows are read from the list when asked, so a change leaves nothing stale.
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

    // The first header row, or null where the list has none.
    QAccessibleInterface* Header() const {
        // The count is checked as well, because a list box may have header rows set before it is
        // filled.
        return List()->HeaderRows() > 0 && List()->count() > 0 ? Row(0) : nullptr;
    }

private:
    TListBox* List() const { return static_cast<TListBox*>(widget()); }

    // Made once for each row and kept while the list lives, as Qt keeps its own rows.
    QAccessibleInterface* Row(int row) const {
        if (!rows_.contains(row)) {
            // The role is fixed when the row is first asked for and stays with the kept object.
            const QAccessible::Role role =
                row < List()->HeaderRows() ? QAccessible::ColumnHeader : QAccessible::ListItem;
            // Registering hands the object to Qt, which returns an id; the map holds that id, and
            // the pointer is looked up anew each time.
            rows_.insert(row, QAccessible::registerAccessibleInterface(
                                  new ListRowAccessible(List(), row, role)));
        }
        return QAccessible::accessibleInterface(rows_.value(row));
    }

    // Keyed by list box row, header included. Mutable because const queries such as child() and
    // Header() make rows on demand.
    mutable QMap<int, QAccessible::Id> rows_;
};

// Defined after HeadedListAccessible because it calls Header(). The unchecked cast requires that
// Qt's query for this list box yields the object NewHeadedListAccessible made.
QList<QAccessibleInterface*> ListRowAccessible::columnHeaderCells() const {
    auto* list = static_cast<HeadedListAccessible*>(List());
    QAccessibleInterface* header = list->Header();
    return header != nullptr ? QList<QAccessibleInterface*>{header}
                             : QList<QAccessibleInterface*>{};
}

} // namespace

QAccessibleInterface* NewHeadedListAccessible(TListBox* list) {
    return new HeadedListAccessible(list);
}
