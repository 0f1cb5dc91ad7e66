#pragma once

#include "game/Blob.h"
#include "game/Board.h"
#include "game/Rules.h"
#include "game/WormHead.h"

#include <cstdint>

// What a tick did to the game.
enum class TickOutcome { Moved, Ate, DiedAtWall, DiedOnItself };

// What one tick did. The window reads it to end the game or announce a meal; what the board
// shows it paints from the worm, the blob and DrawAll themselves, so no square is described twice.
struct TickReport {
    TickOutcome Outcome;
    // The worm ate in this tick, also when it then died on itself.
    bool Ate;

    bool Died() const {
        return Outcome == TickOutcome::DiedAtWall || Outcome == TickOutcome::DiedOnItself;
    }
};

// One game of worm and blob, without a window: the rules of a tick in their order, the score,
// the one-key gate and the flag that asks the next draw to redraw everything. The window calls
// it from its handlers and paints the board from its state.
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
