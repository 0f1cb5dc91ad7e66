#include "components/TCanvas.h"

#include <QPainter>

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
    {
        // The image clips whatever lies outside it.
        QPainter painter(&image_);
        painter.fillRect(shape, ToQColor(Pen->Color));
        if (shape.width() > 2 && shape.height() > 2) {
            painter.fillRect(shape.adjusted(1, 1, -1, -1), ToQColor(Brush->Color));
        }
    }
    if (changed_) {
        changed_(touched);
    }
}
