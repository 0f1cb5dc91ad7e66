#include "components/TCanvas.h"

#include <utility>

TCanvas::TCanvas(QImage& image, ChangeHandler changed)
    : image_(image), changed_(std::move(changed)) {}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
    if (X2 < X1) {
        std::swap(X1, X2);
    }
    if (Y2 < Y1) {
        std::swap(Y1, Y2);
    }
    if (X2 == X1 || Y2 == Y1) {
        return;
    }
    const QRect shape(QPoint(X1, Y1), QPoint(X2 - 1, Y2 - 1));
    const QRect touched = shape & image_.rect();
    if (touched.isEmpty()) {
        return;
    }
    // Written pixel by pixel, a run of one colour at a time: a QPainter::fillRect per call costs
    // four times as much, and the board's full redraw makes 900 of these calls.
    const QRgb pen = ToQRgb(Pen->Color);
    const QRgb brush = ToQRgb(Brush->Color);
    bool differs = false;
    const auto paint = [&differs](QRgb* from, QRgb* to, QRgb colour) {
        for (QRgb* pixel = from; pixel < to; ++pixel) {
            differs |= *pixel != colour;
            *pixel = colour;
        }
    };
    const bool leftEdge = touched.left() == shape.left();
    const bool rightEdge = touched.right() == shape.right();
    uchar* const bits = image_.bits();
    const qsizetype stride = image_.bytesPerLine();
    for (int y = touched.top(); y <= touched.bottom(); ++y) {
        QRgb* first = reinterpret_cast<QRgb*>(bits + y * stride) + touched.left();
        QRgb* last = first + touched.width() - 1;
        // With the pen in the brush's colour, as the board's squares are drawn, every row is one
        // run.
        if (pen == brush || y == shape.top() || y == shape.bottom()) {
            paint(first, last + 1, pen);
            continue;
        }
        if (leftEdge) {
            paint(first, first + 1, pen);
            ++first;
        }
        if (rightEdge && last >= first) {
            paint(last, last + 1, pen);
            --last;
        }
        paint(first, last + 1, brush);
    }
    // A rectangle drawn over its own picture, as the tick's second draw of the last square is,
    // changes nothing on the screen either.
    if (differs && changed_) {
        changed_(touched);
    }
}
