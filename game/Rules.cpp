#include "game/Rules.h"

#include <algorithm>
#include <cstddef>
#include <vector>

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
    // A body of fewer squares than the board has cannot cover it, and counting them is far
    // cheaper than marking where they lie: on a meal of a long worm, the marking was most of the
    // tick's own work.
    const std::size_t squares = static_cast<std::size_t>(columns) * rows;
    std::size_t bodySquares = 0;
    for (const Worm* square = worm.Next; square != nullptr && bodySquares < squares;
         square = square->Next) {
        ++bodySquares;
    }
    if (bodySquares < squares) {
        return true;
    }
    std::vector<bool> covered(squares, false);
    std::size_t coveredCount = 0;
    for (const Worm* square = worm.Next; square != nullptr; square = square->Next) {
        // Squares off the grid or off the board (such as those parked by Grow) cover nothing.
        if (square->X % size != 0 || square->Y % size != 0) {
            continue;
        }
        const std::int32_t column = square->X / size;
        const std::int32_t row = square->Y / size;
        if (column < 0 || column >= columns || row < 0 || row >= rows) {
            continue;
        }
        const std::size_t cell = static_cast<std::size_t>(row) * columns + column;
        if (!covered[cell]) {
            covered[cell] = true;
            ++coveredCount;
        }
    }
    return coveredCount < covered.size();
}

void PlaceBlob(Blob& blob, const WormHead& worm, BoardSize board, const RandomSource& next) {
    // A body that covers every square would make the search below draw forever. That body leaves
    // the head no square of its own either, so the tick's self-hit test ends the game next.
    if (!AnySquareFree(worm, board, blob.Size)) {
        return;
    }
    do {
        const std::int32_t columns = board.Width / blob.Size;
        const std::int32_t column = columns != 0 ? next() % columns : 0;
        blob.X = column * blob.Size;
        const std::int32_t rows = board.Height / blob.Size;
        const std::int32_t row = rows != 0 ? next() % rows : 0;
        blob.Y = row * blob.Size;
    } while (worm.Covers(blob.X, blob.Y));
    blob.Value = next() % 100 + 50;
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
