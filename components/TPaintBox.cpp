#include "components/TPaintBox.h"

#include "components/Accessibility.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

int DeviceCellSize(int step, qreal devicePixelRatio) {
    // The epsilon keeps ratios such as 1.2 * 5 from flooring to 5.
    return std::max(1, static_cast<int>(std::floor(step * devicePixelRatio + 1e-6)));
}

TPaintBox::TPaintBox(QWidget* parent)
    : QWidget(parent), board_(size(), QImage::Format_RGB32),
      canvas_(std::make_unique<TCanvas>(board_, [this](const QRect& r) { update(ShownArea(r)); })) {
    UseAccessibleComponents();
    board_.fill(Qt::white);
    setAttribute(Qt::WA_StaticContents);
    // Every pixel asked for comes from the picture, so Qt paints nothing beneath the box: the
    // parent and its frame stay untouched when a square changes.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

void TPaintBox::setGridStep(int step) {
    gridStep_ = std::max(1, step);
    update();
}

void TPaintBox::resizeEvent(QResizeEvent*) {
    if (board_.size() == size()) {
        return;
    }
    QImage resized(size(), QImage::Format_RGB32);
    resized.fill(Qt::white);
    QPainter(&resized).drawImage(0, 0, board_);
    // The canvas holds a reference to board_, so the image is replaced in place.
    board_.swap(resized);
}

QRectF TPaintBox::ShownRect() const {
    const qreal dpr = devicePixelRatioF();
    if (dpr == 1.0) {
        return QRectF(board_.rect());
    }
    const int cell = DeviceCellSize(gridStep_, dpr);
    const int deviceWidth = board_.width() * cell / gridStep_;
    const int deviceHeight = board_.height() * cell / gridStep_;
    const int left = std::max(0, (static_cast<int>(std::ceil(width() * dpr)) - deviceWidth) / 2);
    const int top = std::max(0, (static_cast<int>(std::ceil(height() * dpr)) - deviceHeight) / 2);
    return QRectF(left / dpr, top / dpr, deviceWidth / dpr, deviceHeight / dpr);
}

QRect TPaintBox::ShownArea(const QRect& boardRect) const {
    // The common case, and the one every tick's paints pay for: the board shows 1:1.
    if (paintedRatio_ == 1.0) {
        return boardRect;
    }
    const QRectF shown = ShownRect();
    const qreal scale = shown.width() / std::max(1, board_.width());
    return QRectF(shown.left() + boardRect.left() * scale, shown.top() + boardRect.top() * scale,
                  boardRect.width() * scale, boardRect.height() * scale)
        .toAlignedRect();
}

void TPaintBox::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    if (ratio != paintedRatio_) {
        // Changes asked for since the last paint were mapped with the old ratio.
        paintedRatio_ = ratio;
        update();
    }
    if (ratio == 1.0) {
        painter.drawImage(event->rect(), board_, event->rect());
        return;
    }
    // Nearest pixel, never smoothed: with whole device pixels per cell every square stays sharp.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRectF shown = ShownRect();
    painter.drawImage(shown, board_);
    // A scaled board may leave a margin, where what lies beneath the box must show: then the
    // box is not opaque, and it paints again with its parent beneath.
    const bool covers = shown.toAlignedRect().contains(rect());
    if (covers != testAttribute(Qt::WA_OpaquePaintEvent)) {
        setAttribute(Qt::WA_OpaquePaintEvent, covers);
        update();
    }
}
