#pragma once

#include "components/Colors.h"

#include <QImage>
#include <QRect>

#include <functional>

struct TPen {
    TColor Color = clBlack;
};

struct TBrush {
    TColor Color = clWhite;
};

// Draws into a retained image. Pen and brush colours persist between calls, so a caller chooses
// what the next drawing looks like by setting them first.
class TCanvas {
public:
    using ChangeHandler = std::function<void(const QRect&)>;

    TCanvas(QImage& image, ChangeHandler changed);
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    // A 1-pixel outline in the pen colour filled with the brush colour; the right and bottom edges
    // are exclusive and everything outside the image is clipped away. Reports exactly the touched
    // pixels to the change handler, unless none of them changed colour.
    void Rectangle(int X1, int Y1, int X2, int Y2);

private:
    TPen pen_;
    TBrush brush_;
    QImage& image_;
    ChangeHandler changed_;

public:
    TPen* const Pen = &pen_;
    TBrush* const Brush = &brush_;
};
