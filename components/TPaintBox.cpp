#include "components/TPaintBox.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

DeviceSpan MapToDevice(int index, int step, int cell) {
    const int column = index / step;
    const int within = index % step;
    return {column * cell + within * cell / step, column * cell + (within + 1) * cell / step};
}

int DeviceCellSize(int step, qreal devicePixelRatio) {
    // The epsilon keeps ratios such as 1.2 * 5 from flooring to 5.
    return std::max(1, static_cast<int>(std::floor(step * devicePixelRatio + 1e-6)));
}

TPaintBox::TPaintBox(QWidget* parent)
    : QWidget(parent), board_(size(), QImage::Format_RGB32),
      canvas_(std::make_unique<TCanvas>(board_, [this](const QRect& r) { BoardChanged(r); })) {
    board_.fill(Qt::white);
    setAttribute(Qt::WA_StaticContents);
    setFocusPolicy(Qt::NoFocus);
}

void TPaintBox::setGridStep(int step) {
    gridStep_ = std::max(1, step);
    scaled_ = QImage();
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
    scaled_ = QImage();
}

bool TPaintBox::ScalesOneToOne() const {
    return devicePixelRatioF() == 1.0;
}

bool TPaintBox::ScaledIsCurrent() const {
    return !scaled_.isNull() && scaled_.devicePixelRatio() == devicePixelRatioF();
}

void TPaintBox::BoardChanged(const QRect& boardRect) {
    if (ScalesOneToOne()) {
        update(boardRect);
        return;
    }
    if (ScaledIsCurrent()) {
        RenderScaled(boardRect);
    } else {
        RebuildScaled();
    }
    update(WidgetRectFor(boardRect));
}

void TPaintBox::RebuildScaled() {
    const qreal dpr = devicePixelRatioF();
    cell_ = DeviceCellSize(gridStep_, dpr);
    const QSize device(static_cast<int>(std::ceil(width() * dpr)),
                       static_cast<int>(std::ceil(height() * dpr)));
    const int usedWidth =
        board_.width() > 0 ? MapToDevice(board_.width() - 1, gridStep_, cell_).end : 0;
    const int usedHeight =
        board_.height() > 0 ? MapToDevice(board_.height() - 1, gridStep_, cell_).end : 0;
    offset_ = QPoint(std::max(0, (device.width() - usedWidth) / 2),
                     std::max(0, (device.height() - usedHeight) / 2));
    // Transparent where the board does not reach, so the parent's background shows there.
    scaled_ = QImage(device, QImage::Format_ARGB32_Premultiplied);
    scaled_.fill(Qt::transparent);
    scaled_.setDevicePixelRatio(dpr);
    RenderScaled(board_.rect());
}

void TPaintBox::RenderScaled(const QRect& boardRect) {
    const QRect r = boardRect & board_.rect();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const DeviceSpan rows = MapToDevice(y, gridStep_, cell_);
        const auto* source = reinterpret_cast<const QRgb*>(board_.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) {
            const DeviceSpan columns = MapToDevice(x, gridStep_, cell_);
            for (int dy = rows.begin; dy < rows.end; ++dy) {
                auto* line = reinterpret_cast<QRgb*>(scaled_.scanLine(offset_.y() + dy));
                std::fill(line + offset_.x() + columns.begin, line + offset_.x() + columns.end,
                          source[x]);
            }
        }
    }
}

QRect TPaintBox::WidgetRectFor(const QRect& boardRect) const {
    const qreal dpr = devicePixelRatioF();
    const int left = offset_.x() + MapToDevice(boardRect.left(), gridStep_, cell_).begin;
    const int top = offset_.y() + MapToDevice(boardRect.top(), gridStep_, cell_).begin;
    const int right = offset_.x() + MapToDevice(boardRect.right(), gridStep_, cell_).end;
    const int bottom = offset_.y() + MapToDevice(boardRect.bottom(), gridStep_, cell_).end;
    const int x1 = static_cast<int>(std::floor(left / dpr));
    const int y1 = static_cast<int>(std::floor(top / dpr));
    const int x2 = static_cast<int>(std::ceil(right / dpr));
    const int y2 = static_cast<int>(std::ceil(bottom / dpr));
    return QRect(x1, y1, x2 - x1, y2 - y1);
}

void TPaintBox::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (ScalesOneToOne()) {
        painter.drawImage(event->rect(), board_, event->rect());
        return;
    }
    if (!ScaledIsCurrent()) {
        RebuildScaled();
    }
    // Same device-pixel ratio as the screen: an exact copy, never a smoothing scale.
    painter.drawImage(QPointF(0, 0), scaled_);
}
