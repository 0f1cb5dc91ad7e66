#include "components/TStatusBar.h"

#include "components/Accessibility.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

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

QString TStatusBar::SpokenText() const {
    return simpleText_.isEmpty() || !spoken_ ? simpleText_ : spoken_();
}

QRect TStatusBar::TextRect() const {
    // QStatusBar's own margins for a message on a bar without size grip or permanent widgets.
    return QRect(6, 0, width() - 18, height());
}

void TStatusBar::paintEvent(QPaintEvent*) {
    // What QStatusBar paints for a bar without widgets or message, and the text, with one
    // painter: a second one costs as much as the text itself.
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_PanelStatusBar, &option, &painter, this);
    if (simpleText_.isEmpty()) {
        return;
    }
    painter.setPen(palette().windowText().color());
    painter.drawText(TextRect(), Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine,
                     simpleText_);
}
