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
    setItemDelegate(new ItemHeightDelegate(this));
    connect(model(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) {
                for (int row = first; row <= last; ++row) {
                    QListWidgetItem* line = item(row);
                    line->setData(Qt::AccessibleTextRole, SpokenLine(line->text()));
                }
            });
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
