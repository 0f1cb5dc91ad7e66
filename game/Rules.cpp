#include "game/Rules.h"

#include <algorithm>

namespace Rules {

void LowerValue(Blob& blob) {
    blob.Value = std::max(blob.Value - 1, 0);
}

bool LeavesBoard(const WormHead& worm, BoardSize board) {
    return worm.X < 0 || worm.X + worm.Size > board.Width || worm.Y < 0 ||
           worm.Y + worm.Size > board.Height;
}

bool Eats(const WormHead& worm, const Blob& blob) {
    return worm.X == blob.X && worm.Y == blob.Y;
}

void GrowAfterMeal(WormHead& worm) {
    for (int i = 0; i < GrowthPerMeal; ++i) {
        worm.Grow();
    }
}

bool AnySquareFree(const WormHead& worm, BoardSize board, std::int32_t size) {
    const std::int32_t columns = board.Width / size;
    const std::int32_t rows = board.Height / size;
    // The blob's grid is the worm's own: the worm keeps count of the squares it covers.
    if (size == worm.Size && columns == BoardCells && rows == BoardCells) {
        return worm.CoveredSquares() < columns * rows;
    }
    for (std::int32_t row = 0; row < rows; ++row) {
        for (std::int32_t column = 0; column < columns; ++column) {
            if (!worm.Covers(column * size, row * size)) {
                return true;
            }
        }
    }
    return false;
}

void PlaceBlob(Blob& blob, const WormHead& worm, BoardSize board, const RandomSource& next) {
    // A body that covers every square would make the search below draw forever. That body leaves
    // the head no square of its own either, so the tick's self-hit test ends the game next.
    if (!AnySquareFree(worm, board, blob.Size)) {
        return;
    }
    DrawBlob(blob, board, next,
             [&worm](std::int32_t x, std::int32_t y) { return worm.Covers(x, y); });
}

void SteerOnce(WormHead& worm, std::uint16_t key, bool& keyTaken) {
    if (keyTaken) {
        return;
    }
    switch (key) {
    case VK_LEFT:
        worm.SetDirection(DirLeft);
        break;
    case VK_UP:
        worm.SetDirection(DirUp);
        break;
    case VK_RIGHT:
        worm.SetDirection(DirRight);
        break;
    case VK_DOWN:
        worm.SetDirection(DirDown);
        break;
    default:
        break;
    }
    keyTaken = true;
}

} // namespace Rules
