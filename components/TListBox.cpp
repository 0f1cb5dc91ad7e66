#include "components/TListBox.h"

#include <QFocusEvent>
#include <QItemSelectionModel>

TListBox::TListBox(QWidget* parent) : QListWidget(parent) {}

void TListBox::focusInEvent(QFocusEvent* event) {
    const bool hadCurrent = currentIndex().isValid();
    QListWidget::focusInEvent(event);
    if (!hadCurrent) {
        selectionModel()->clearCurrentIndex();
    }
}
