#pragma once

#include "game/Game.h"
#include "sound/Cue.h"
#include "sound/SoundOutput.h"

#include <cstdint>
#include <memory>
#include <vector>

// What a player hears of the game: the window tells it each tick and each pause, continue and
// end, and it plays the cues.
class GameSounds {
public:
    // Cues to the sound server.
    GameSounds();
    explicit GameSounds(std::unique_ptr<CueSink> sink);

    // Whether a cue played now is heard: false while the sound server's stream is still opening.
    bool Ready() const;

    // After the rules of a tick, with the timer's interval in milliseconds.
    void Tick(const Game& game, const TickReport& report, std::int32_t intervalMs);
    void Event(GameEvent event);

private:
    std::unique_ptr<CueSink> sink_;
    // The body in squares, kept from tick to tick so a tick allocates nothing.
    std::vector<Cell> body_;
};
