#include "sound/Cue.h"

#include "game/Board.h"
#include "game/WormHead.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Cues {

namespace {

// One column off is already clearly off centre; ten or more is all the way to one side.
constexpr double NearestPan = 0.35;
constexpr int FullPanColumns = 10;
// A semitone per row near the head, where every row counts; farther rows are squeezed so the
// whole board stays within a pleasant range (about 210 to 1700 Hz).
constexpr int RowsAtFullStep = 12;
constexpr double FarthestSemitones = 18;
// Across the board: the farthest a blob can be, in steps of the worm.
constexpr int FarthestSteps = 2 * (BoardCells - 1);

Cell Ahead(Cell head, std::int32_t heading) {
    switch (heading) {
    case DirUp:
        return {head.Column, head.Row - 1};
    case DirRight:
        return {head.Column + 1, head.Row};
    case DirDown:
        return {head.Column, head.Row + 1};
    default:
        return {head.Column - 1, head.Row};
    }
}

bool OnBoard(Cell cell) {
    return cell.Column >= 0 && cell.Column < BoardCells && cell.Row >= 0 && cell.Row < BoardCells;
}

// The step moves every body square one place toward the head, so the last one leaves its square
// and the head may take it; every other body square is still there after the step.
bool Blocked(Cell next, std::span<const Cell> body) {
    if (!OnBoard(next)) {
        return true;
    }
    return !body.empty() && std::find(body.begin(), body.end() - 1, next) != body.end() - 1;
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

} // namespace

BlobCue CueFor(const CueInput& input) {
    const int columns = input.Blob.Column - input.Head.Column;
    const int rowsAbove = input.Head.Row - input.Blob.Row;
    const int steps = std::abs(columns) + std::abs(rowsAbove);
    BlobCue cue{};
    cue.Pan = PanFor(columns);
    cue.Semitones = SemitonesFor(rowsAbove);
    cue.Nearness =
        1.0 - std::clamp(steps - 1, 0, FarthestSteps - 1) / static_cast<double>(FarthestSteps - 1);
    cue.Warning = Blocked(Ahead(input.Head, input.Heading), input.Body);
    return cue;
}

double FrequencyOf(double semitones) {
    return LevelFrequency * std::exp2(semitones / 12);
}

Tone::Sound TickSound(const BlobCue& cue, double tickMs) {
    // A cue ends well before the next tick's begins, so cues stay apart even at 40 ms a tick.
    const double longest = 0.75 * tickMs;
    if (cue.Warning) {
        // A low, rough buzz from the middle: unlike any blob tone, and urgent.
        return {{0, std::min(70.0, longest), WarningFrequency, 0.6, 0, 0.6, 0.5}};
    }
    // Nearer is louder and longer: 35 ms across the board, 80 ms next to the head.
    Tone::Note note{0, std::min(35 + 45 * cue.Nearness, longest), FrequencyOf(cue.Semitones),
                    0.15 + 0.35 * cue.Nearness, cue.Pan};
    // In the head's own row the tone is fuller: the moment to turn toward the blob's side.
    if (cue.Semitones == 0) {
        note.Second = 0.35;
    }
    return {note};
}

Tone::Sound EventSound(GameEvent event) {
    // Short phrases in the middle of the field, brighter than any blob tone.
    switch (event) {
    case GameEvent::Meal:
        return {{0, 60, 880, 0.45, 0, 0.2}, {50, 90, 1320, 0.45, 0, 0.2}};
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
