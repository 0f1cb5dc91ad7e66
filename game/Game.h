#pragma once

#include "game/Blob.h"
#include "game/Board.h"
#include "game/Rules.h"
#include "game/WormHead.h"

#include <cstdint>

// What a tick did to the game.
enum class TickOutcome { Moved, Ate, DiedAtWall, DiedOnItself };

// A square of the board to paint: top-left corner and side, in board pixels.
struct BoardSquare {
    std::int32_t X;
    std::int32_t Y;
    std::int32_t Size;
};

// What one tick did and which squares its painting touches.
struct TickReport {
    TickOutcome Outcome;
    // The worm ate in this tick, also when it then died on itself.
    bool Ate;
    // The worm's last square before the step, which the tick erases.
    BoardSquare Erased;
    // After the step: the squares the tick draws when the worm lived. With RedrawAll the whole
    // worm and the blob are drawn instead of the head and the last square.
    BoardSquare Head;
    BoardSquare Tail;
    bool RedrawAll;

    bool Died() const {
        return Outcome == TickOutcome::DiedAtWall || Outcome == TickOutcome::DiedOnItself;
    }
};

// One game of worm and blob, without a window: the rules of a tick in their order, the score,
// the one-key gate and the flag that asks the next draw to redraw everything. The window calls
// it from its handlers and paints what it reports.
class Game {
public:
    // Blobs from NextRandom, as in play.
    Game();
    explicit Game(RandomSource random);

    // New Game: the worm back at its start, the first blob, no points, everything to draw.
    // The key gate stays as it is, so a key taken before the game still counts as its turn.
    void NewGame();
    // Continue after a pause: the board was hidden, so the next draw redraws everything.
    void Continue();

    // The rules of one tick up to the draw: step, lower the blob's value, the wall, the meal
    // and the self-hit. When the worm lived, the caller draws and then calls CompleteTick.
    TickReport Tick();
    // The end of a completed tick: the draw has been done and the next key may turn the worm.
    void CompleteTick();

    // A key press: the first one since the last completed tick spends the tick's one turn.
    void KeyDown(std::uint16_t key);

    // Puts the blob on a free square with a fresh value.
    void PlaceBlob();

    WormHead TheWorm{DirUp, WormStartX, WormStartY, SquareSide};
    Blob TheBlob{0, 0, SquareSide, 0};
    // Points of the game in progress; after a game has ended, its final score.
    std::int32_t Score = 0;
    bool DrawAll = true;
    bool KeyTaken = false;

private:
    RandomSource random_;
};
