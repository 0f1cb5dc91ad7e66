#pragma once

#include "game/Blob.h"
#include "game/Board.h"
#include "game/WormHead.h"

#include <cstdint>
#include <functional>

// Virtual-key codes of the keys the game tells apart.
constexpr std::uint16_t VK_LEFT = 37;
constexpr std::uint16_t VK_UP = 38;
constexpr std::uint16_t VK_RIGHT = 39;
constexpr std::uint16_t VK_DOWN = 40;
// Any key that is not an arrow.
constexpr std::uint16_t VK_OTHER = 0xFF;

// Where blob squares and values come from: NextRandom in play, a scripted sequence in tests.
using RandomSource = std::function<std::int32_t()>;

// The rules of play, each one decision of a tick, a placement or a key press. The window calls
// them in the order the game gives and paints around them.
namespace Rules {

// Squares a worm grows by for every blob it eats.
constexpr int GrowthPerMeal = 6;

// The blob loses a point every tick, down to 0.
void LowerValue(Blob& blob);

// The head no longer lies wholly on the board.
bool LeavesBoard(const WormHead& worm, BoardSize board);

// The head lies on the blob's square.
bool Eats(const WormHead& worm, const Blob& blob);

void GrowAfterMeal(WormHead& worm);

// Whether a square of the blob's grid is left that no body square covers.
bool AnySquareFree(const WormHead& worm, BoardSize board, std::int32_t size);

// Puts the blob on a random square that no body square covers (the head's own square may be
// chosen), then gives it a value from 50 to 149. Draws column, row, column, row... and last the
// value. When the body covers every square the blob stays as it is and nothing is drawn.
void PlaceBlob(Blob& blob, const WormHead& worm, BoardSize board, const RandomSource& next);

// PlaceBlob's draw, for any body: column and row until covered(x, y) is false for the square,
// then the value. The caller makes sure that some square is free.
template <class Covered>
void DrawBlob(Blob& blob, BoardSize board, const RandomSource& next, const Covered& covered) {
    const std::int32_t columns = board.Width / blob.Size;
    const std::int32_t rows = board.Height / blob.Size;
    do {
        blob.X = (columns != 0 ? next() % columns : 0) * blob.Size;
        blob.Y = (rows != 0 ? next() % rows : 0) * blob.Size;
    } while (covered(blob.X, blob.Y));
    blob.Value = next() % 100 + 50;
}

// The first key since the last completed tick turns the worm when it is an arrow; whatever it
// is, it spends the tick's one turn and later keys do nothing until `keyTaken` is cleared.
void SteerOnce(WormHead& worm, std::uint16_t key, bool& keyTaken);

// A score beats the record once it is above the table's best.
constexpr bool BeatsRecord(std::int32_t score, std::int32_t best) {
    return best < score;
}

} // namespace Rules
