#include "components/TListBox.h"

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
    const TListBox* list_;
};

} // namespace

TListBox::TListBox(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new ItemHeightDelegate(this));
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
