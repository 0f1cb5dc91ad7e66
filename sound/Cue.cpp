#include "sound/Cue.h"

#include "game/Board.h"
#include "game/WormHead.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

namespace Cues {

namespace {

// One column off is already clearly off centre; ten or more is all the way to one side.
constexpr double NearestPan = 0.35;
constexpr int FullPanColumns = 10;
// A semitone per row near the head, where every row counts; farther rows are squeezed so the
// whole board stays within a pleasant range (about 210 to 1700 Hz).
constexpr int RowsAtFullStep = 12;
constexpr double FarthestSemitones = 18;
// The warning reaches as far ahead as a person needs to hear it, decide and press (reaction
// alone takes 250 to 400 ms), but never so far that it sounds on most steps.
constexpr double WarningLeadMs = 750;
constexpr int FewestWarningSteps = 2;
constexpr int MostWarningSteps = 8;
// Level steps of 4 dB for nearness and 3 dB for urgency: each well above the 1 dB an ear can
// just tell apart, so that a step nearer is a step one hears.
constexpr int NearnessBands[] = {2, 5, 10, 20};
constexpr double NearnessStepDb = 4;
constexpr double UrgencyStepDb = 3;
// The parts of a tick's cue, in milliseconds. The first 25 ms of a cue are the blob's (or the
// meal's) alone; the warning follows after a gap too short to split the cue in two.
constexpr double BlobMs = 40;
constexpr double MealMs = 60;
constexpr double GapMs = 8;
constexpr double PipMs = 30;
constexpr double ShortestFirstMs = 22;
constexpr double LoudestBlob = 0.5;
constexpr double LoudestWarning = 0.6;

Cell StepOf(std::int32_t heading) {
    switch (heading) {
    case DirUp:
        return {0, -1};
    case DirRight:
        return {1, 0};
    case DirDown:
        return {0, 1};
    default:
        return {-1, 0};
    }
}

// Steps from the head off the board, going straight on.
int WallAhead(Cell head, Cell step) {
    if (step.Column != 0) {
        return step.Column > 0 ? BoardCells - head.Column : head.Column + 1;
    }
    return step.Row > 0 ? BoardCells - head.Row : head.Row + 1;
}

// Each step moves every body square one place toward the head, so the square at `index` (0 next
// to the head) is left after size - index steps; the head meets it only if it gets there first.
int DangerAhead(Cell head, std::int32_t heading, std::span<const Cell> body) {
    const Cell step = StepOf(heading);
    int nearest = WallAhead(head, step);
    const int size = static_cast<int>(body.size());
    for (int index = 0; index < size; ++index) {
        const int columns = body[index].Column - head.Column;
        const int rows = body[index].Row - head.Row;
        const int along = columns * step.Column + rows * step.Row;
        const bool onTheLine = step.Column != 0 ? rows == 0 : columns == 0;
        if (onTheLine && along > 0 && along < nearest && index < size - along) {
            nearest = along;
        }
    }
    return nearest;
}

double PanFor(int columns) {
    if (columns == 0) {
        return 0;
    }
    const double far = std::min(std::abs(columns) - 1, FullPanColumns - 1) /
                       static_cast<double>(FullPanColumns - 1);
    return (columns < 0 ? -1 : 1) * (NearestPan + (1 - NearestPan) * far);
}

double SemitonesFor(int rowsAbove) {
    const int rows = std::abs(rowsAbove);
    const double size = rows <= RowsAtFullStep
                            ? rows
                            : RowsAtFullStep + (rows - RowsAtFullStep) *
                                                   (FarthestSemitones - RowsAtFullStep) /
                                                   (BoardCells - 1 - RowsAtFullStep);
    return rowsAbove < 0 ? -size : size;
}

double Gain(double db) {
    return std::pow(10.0, -db / 20);
}

Tone::Note WarningNote(double startMs, double durationMs, std::int32_t danger) {
    // A low, rough buzz from the middle: unlike any blob tone.
    return {startMs, durationMs, WarningFrequency, LoudestWarning * Gain(UrgencyDb(danger)), 0,
            0.6,     0.5};
}

} // namespace

BlobCue CueFor(const CueInput& input) {
    const int columns = input.Blob.Column - input.Head.Column;
    const int rowsAbove = input.Head.Row - input.Blob.Row;
    return {PanFor(columns), SemitonesFor(rowsAbove), std::abs(columns) + std::abs(rowsAbove),
            DangerAhead(input.Head, input.Heading, input.Body)};
}

double FrequencyOf(double semitones) {
    return LevelFrequency * std::exp2(semitones / 12);
}

std::int32_t WarningSteps(double tickMs) {
    return std::clamp(static_cast<int>(std::ceil(WarningLeadMs / tickMs)), FewestWarningSteps,
                      MostWarningSteps);
}

double NearnessDb(std::int32_t steps) {
    const auto* band =
        std::ranges::find_if(NearnessBands, [steps](int most) { return steps <= most; });
    return NearnessStepDb * static_cast<double>(band - std::begin(NearnessBands));
}

double UrgencyDb(std::int32_t danger) {
    return UrgencyStepDb * std::max(danger - 1, 0);
}

Tone::Sound TickSound(const BlobCue& cue, double tickMs) {
    // A cue ends well before the next tick's begins, so cues stay apart even at 40 ms a tick.
    const double longest = 0.75 * tickMs;
    const bool room = longest >= ShortestFirstMs + GapMs + PipMs;
    // The last step before the danger: only the buzz, at once. Turn now.
    if (cue.Danger == 1 && (!cue.Meal || !room)) {
        return {WarningNote(0, std::min(70.0, longest), 1)};
    }
    const bool warned = room && cue.Danger <= WarningSteps(tickMs);
    const double first = warned ? longest - GapMs - PipMs : longest;
    Tone::Sound sound;
    if (cue.Meal) {
        // A quick rising chime, over within the step, so that the next step's cue is heard.
        const double length = std::min(MealMs, first);
        sound = {{0, 0.6 * length, MealFrequency, 0.45, 0, 0.2},
                 {0.5 * length, 0.5 * length, MealSecondFrequency, 0.45, 0, 0.2}};
    } else {
        Tone::Note note{0, std::min(BlobMs, first), FrequencyOf(cue.Semitones),
                        LoudestBlob * Gain(NearnessDb(cue.Steps)), cue.Pan};
        // In the head's own row the tone is fuller: the moment to turn toward the blob's side.
        if (cue.Semitones == 0) {
            note.Second = 0.35;
        }
        sound = {note};
    }
    if (warned) {
        const double end = sound.back().StartMs + sound.back().DurationMs;
        sound.push_back(WarningNote(end + GapMs, PipMs, cue.Danger));
    }
    return sound;
}

Tone::Sound EventSound(GameEvent event) {
    // Short phrases in the middle of the field, brighter than any blob tone.
    switch (event) {
    case GameEvent::Pause:
        return {{0, 90, 660, 0.4, 0}, {80, 120, 440, 0.4, 0}};
    case GameEvent::Continue:
        return {{0, 90, 440, 0.4, 0}, {80, 120, 660, 0.4, 0}};
    case GameEvent::End:
        return {{0, 130, 523.25, 0.5, 0, 0.2},
                {120, 130, 392, 0.5, 0, 0.2},
                {240, 260, 261.63, 0.5, 0, 0.2}};
    }
    return {};
}

} // namespace Cues
