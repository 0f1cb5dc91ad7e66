#pragma once

#include "sound/Tone.h"

#include <cstdint>
#include <span>

// A square of the board by column and row, counted from the top-left.
struct Cell {
    std::int32_t Column;
    std::int32_t Row;
    bool operator==(const Cell&) const = default;
};

// The game as the ear needs it after a tick: where the head is and heads, where the blob lies,
// and the body behind the head, tail last (squares that wait off the board after a meal too).
struct CueInput {
    Cell Head;
    std::int32_t Heading;
    Cell Blob;
    std::span<const Cell> Body;
};

// The blob as heard at one tick, seen from the head.
struct BlobCue {
    // -1 far to the left of the head's column, 0 in it, 1 far to the right.
    double Pan;
    // Pitch above the level tone, in semitones: above the head sounds higher.
    double Semitones;
    // 1 on or next to the head, falling to 0 across the board.
    double Nearness;
    // The next square in the heading is a wall or the body: the next tick ends the game unless
    // the worm turns.
    bool Warning;
};

// What the player hears besides the blob.
enum class GameEvent { Meal, Pause, Continue, End };

namespace Cues {

// The tone of a blob in the head's own row.
constexpr double LevelFrequency = 600;
// The warning's low buzz lies below every blob tone.
constexpr double WarningFrequency = 110;

BlobCue CueFor(const CueInput& input);

double FrequencyOf(double semitones);

// The sound of one tick: the blob's tone, or the warning in its place, kept shorter than the
// tick so that one cue never runs into the next.
Tone::Sound TickSound(const BlobCue& cue, double tickMs);

Tone::Sound EventSound(GameEvent event);

} // namespace Cues
