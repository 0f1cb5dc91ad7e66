#include "components/TStatusBar.h"

#include "components/Accessibility.h"

#include <QPainter>

TStatusBar::TStatusBar(QWidget* parent) : QStatusBar(parent) {
    UseAccessibleComponents();
}

void TStatusBar::setSimpleText(const QString& text) {
    if (text == simpleText_) {
        return;
    }
    simpleText_ = text;
    update(TextRect());
}

QRect TStatusBar::TextRect() const {
    // QStatusBar's own margins for a message on a bar without size grip or permanent widgets.
    return QRect(6, 0, width() - 18, height());
}

void TStatusBar::paintEvent(QPaintEvent* event) {
    QStatusBar::paintEvent(event);
    if (simpleText_.isEmpty()) {
        return;
    }
    QPainter painter(this);
    painter.setPen(palette().windowText().color());
    painter.drawText(TextRect(), Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine,
                     simpleText_);
}
