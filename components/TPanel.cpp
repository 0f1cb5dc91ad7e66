/*
 * Paints a panel from back to front: optional fill, outer bevel, inner bevel, then the caption
 * centred in what is left; each setter stores its value and schedules a repaint.
 */
#include "components/TPanel.h"

#include "components/Accessibility.h"

#include <QPainter>
#include <qdrawutil.h>

namespace {

// One pixel of bevel: light on the top and left edges for raised, on the bottom and right for
// lowered.
void DrawBevel(QPainter& painter, QRect& frame, TPanel::Bevel bevel, const QPalette& palette) {
    // Leaves the frame unshrunk, so an inner bevel without an outer one sits at the panel's edge.
    if (bevel == TPanel::bvNone) {
        return;
    }
    qDrawShadePanel(&painter, frame, palette, bevel == TPanel::bvLowered, 1);
    frame.adjust(1, 1, -1, -1);
}

} // namespace

TPanel::TPanel(QWidget* parent) : QWidget(parent) {
    UseAccessibleComponents();
    setFocusPolicy(Qt::NoFocus);
}

void TPanel::setCaption(const QString& caption) {
    caption_ = caption;
    update();
}

void TPanel::setBevelInner(Bevel bevel) {
    inner_ = bevel;
    update();
}

void TPanel::setBevelOuter(Bevel bevel) {
    outer_ = bevel;
    update();
}

void TPanel::setColor(const QColor& color) {
    color_ = color;
    update();
}

void TPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QRect frame = rect();
    // Filled before the bevels, which it would otherwise cover.
    if (color_.isValid()) {
        painter.fillRect(frame, color_);
    }
    // Outer goes first because each drawn bevel shrinks frame: 100x40 becomes 98x38, then 96x36
    // for the caption.
    DrawBevel(painter, frame, outer_, palette());
    DrawBevel(painter, frame, inner_, palette());
    if (!caption_.isEmpty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(frame, Qt::AlignCenter, caption_);
    }
}
