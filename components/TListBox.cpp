#include "components/TListBox.h"

#include "components/Accessibility.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QStyledItemDelegate>

namespace {

// Rows of the list's ItemHeight, whatever the font asks for. A style sheet could say the same,
// but would put the whole list under the style sheet engine.
class ItemHeightDelegate : public QStyledItemDelegate {
public:
    explicit ItemHeightDelegate(TListBox* list) : QStyledItemDelegate(list), list_(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (list_->ItemHeight() > 0) {
            size.setHeight(list_->ItemHeight());
        }
        return size;
    }

private:
    // A header row is disabled so that nothing lands on it, but drawn as the rows below it.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (index.row() >= list_->HeaderRows()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem shown(option);
        shown.state |= QStyle::State_Enabled;
        shown.palette.setCurrentColorGroup(shown.state & QStyle::State_Active ? QPalette::Active
                                                                              : QPalette::Inactive);
        QStyledItemDelegate::paint(painter, shown, index);
    }

private:
    const TListBox* list_;
};

// A line laid out in columns of spaces, as a screen reader should say it: each run of two or
// more spaces between the columns reads as a comma. (A plain loop: a regular expression would
// load its engine for a few short lines.)
QString SpokenLine(const QString& line) {
    const QString text = line.trimmed();
    QString spoken;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u' ' && i + 1 < text.size() && text[i + 1] == u' ') {
            while (i + 1 < text.size() && text[i + 1] == u' ') {
                ++i;
            }
            spoken += QStringLiteral(", ");
        } else {
            spoken += text[i];
        }
    }
    return spoken;
}

} // namespace

TListBox::TListBox(QWidget* parent) : QListWidget(parent) {
    UseAccessibleComponents();
    setItemDelegate(new ItemHeightDelegate(this));
    connect(model(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) {
                for (int row = first; row <= last; ++row) {
                    QListWidgetItem* line = item(row);
                    line->setData(Qt::AccessibleTextRole, SpokenLine(line->text()));
                }
                MarkHeaderRows(first, last);
            });
}

void TListBox::setHeaderRows(int rows) {
    headerRows_ = rows;
    MarkHeaderRows(0, count() - 1);
}

void TListBox::MarkHeaderRows(int first, int last) {
    for (int row = first; row <= last && row < headerRows_; ++row) {
        item(row)->setFlags(Qt::NoItemFlags);
    }
}

// QListView numbers the rows it tells a screen reader about as the model does; below a header
// the reader's items start after it.
void TListBox::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    if (headerRows_ == 0) {
        QListWidget::currentChanged(current, previous);
        return;
    }
    if (hasFocus()) {
        TellRow(QAccessible::Focus, current);
    }
    QAbstractItemView::currentChanged(current, previous);
}

void TListBox::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    if (headerRows_ == 0) {
        QListWidget::selectionChanged(selected, deselected);
        return;
    }
    TellRow(QAccessible::SelectionAdd, selected.indexes().value(0));
    TellRow(QAccessible::SelectionRemove, deselected.indexes().value(0));
    QAbstractItemView::selectionChanged(selected, deselected);
}

void TListBox::TellRow(QAccessible::Event type, const QModelIndex& index) {
    if (!QAccessible::isActive() || !index.isValid() || index.row() < headerRows_) {
        return;
    }
    QAccessibleEvent event(this, type);
    event.setChild(index.row() - headerRows_);
    QAccessible::updateAccessibility(&event);
}

void TListBox::setItemHeight(int height) {
    itemHeight_ = height;
    // Lays the rows out again at the new height.
    doItemsLayout();
}

void TListBox::focusInEvent(QFocusEvent* event) {
    const bool hadCurrent = currentIndex().isValid();
    QListWidget::focusInEvent(event);
    if (!hadCurrent) {
        selectionModel()->clearCurrentIndex();
    }
}
