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

// What one tick tells the ear, seen from the head.
struct BlobCue {
    // -1 far to the left of the head's column, 0 in it, 1 far to the right.
    double Pan;
    // Pitch above the level tone, in semitones: above the head sounds higher.
    double Semitones;
    // Steps of the worm from the head to the blob.
    std::int32_t Steps;
    // Steps straight ahead to the nearest wall or body square that will still be there: the
    // step that many ticks from now ends the game unless the worm turns. 1: the next one.
    std::int32_t Danger;
    // The tick ate the blob; the new blob is heard from the next tick on.
    bool Meal = false;
};

// What the player hears besides the ticks.
enum class GameEvent { Pause, Continue, End };

namespace Cues {

// The tone of a blob in the head's own row.
constexpr double LevelFrequency = 600;
// The warning's low buzz lies below every blob tone.
constexpr double WarningFrequency = 110;
// The meal chime's two notes, at pitches no blob has.
constexpr double MealFrequency = 880;
constexpr double MealSecondFrequency = 1320;

BlobCue CueFor(const CueInput& input);

double FrequencyOf(double semitones);

// How many steps ahead a danger is warned of at a tick of `tickMs`: enough for a person to
// hear, decide and press (about 750 ms), and never more than a quarter of the board.
std::int32_t WarningSteps(double tickMs);

// The blob tone's level below the nearest, in whole steps an ear tells apart.
double NearnessDb(std::int32_t steps);

// The early warning's level below the last one's ("turn now"), rising as the danger nears.
double UrgencyDb(std::int32_t danger);

// The sound of one tick: the blob's tone (or the meal's chime), then a low warning pip when a
// danger lies within the warning's reach; the last step before it is a buzz in the blob's place.
// Kept shorter than the tick so that one cue never runs into the next.
Tone::Sound TickSound(const BlobCue& cue, double tickMs);

Tone::Sound EventSound(GameEvent event);

} // namespace Cues
