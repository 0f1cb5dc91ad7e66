#pragma once

#include "tests/ui/BoardPixels.h"

#include <QImage>
#include <QList>
#include <QPoint>

// What a screenshot of the game shows, found by its pixels.

inline bool IsRed(QRgb c) {
    return qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80;
}

// Top-left corners of the 5 x 5 squares of one exact colour in a screenshot.
inline QList<QPoint> SquaresOf(const QImage& shot, QRgb colour) {
    QList<QPoint> corners;
    for (int y = 1; y + 5 <= shot.height(); ++y) {
        for (int x = 1; x + 5 <= shot.width(); ++x) {
            if (shot.pixel(x, y) != colour || shot.pixel(x - 1, y) == colour ||
                shot.pixel(x, y - 1) == colour) {
                continue;
            }
            bool whole = true;
            for (int dy = 0; dy < 5 && whole; ++dy) {
                for (int dx = 0; dx < 5 && whole; ++dx) {
                    whole = shot.pixel(x + dx, y + dy) == colour;
                }
            }
            if (whole) {
                corners.append(QPoint(x, y));
            }
        }
    }
    return corners;
}
