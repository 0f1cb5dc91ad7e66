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
    // Written pixel by pixel: a QPainter::fillRect per call costs four times as much, and the
    // board's full redraw makes 900 of these calls.
    const QRgb pen = ToQColor(Pen->Color).rgb();
    const QRgb brush = ToQColor(Brush->Color).rgb();
    for (int y = touched.top(); y <= touched.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
        const bool edgeRow = y == shape.top() || y == shape.bottom();
        for (int x = touched.left(); x <= touched.right(); ++x) {
            line[x] = edgeRow || x == shape.left() || x == shape.right() ? pen : brush;
        }
    }
    if (changed_) {
        changed_(touched);
    }
}
