#pragma once

#include "game/Board.h"

#include <QImage>

#include <functional>

// The board's colours, and what a picture of the board shows, found by its pixels.

inline const QRgb White = qRgb(255, 255, 255);
inline const QRgb Black = qRgb(0, 0, 0);
inline const QRgb Green = qRgb(0, 128, 0);

// Every pixel of the board's square at (x, y) has this colour.
inline bool SquareIs(const QImage& board, int x, int y, QRgb colour) {
    for (int dy = 0; dy < SquareSide; ++dy) {
        for (int dx = 0; dx < SquareSide; ++dx) {
            if (board.pixel(x + dx, y + dy) != colour) {
                return false;
            }
        }
    }
    return true;
}

// How many of the board's squares are wholly of this colour.
inline int SquaresOfColour(const QImage& board, QRgb colour) {
    int count = 0;
    for (int y = 0; y < BoardSide; y += SquareSide) {
        for (int x = 0; x < BoardSide; x += SquareSide) {
            count += SquareIs(board, x, y, colour);
        }
    }
    return count;
}

inline int CountPixels(const QImage& image, const std::function<bool(QRgb)>& wanted) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += wanted(image.pixel(x, y));
        }
    }
    return count;
}
