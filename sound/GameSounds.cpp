#include "sound/GameSounds.h"

#include "sound/Tone.h"

#include <utility>

namespace {

Cell CellOf(const ViewObject& square, std::int32_t size) {
    return {square.X / size, square.Y / size};
}

} // namespace

GameSounds::GameSounds() : sink_(std::make_unique<SoundOutput>()) {}

GameSounds::GameSounds(std::unique_ptr<CueSink> sink) : sink_(std::move(sink)) {}

bool GameSounds::Ready() const {
    return sink_->Ready();
}

void GameSounds::Tick(const Game& game, const TickReport& report, std::int32_t intervalMs) {
    // A death is heard as the end of the game, which follows at once.
    if (report.Died()) {
        return;
    }
    const WormHead& worm = game.TheWorm;
    body_.clear();
    for (const Worm* square = worm.Next; square != nullptr; square = square->Next) {
        body_.push_back(CellOf(*square, worm.Size));
    }
    BlobCue cue = Cues::CueFor(
        {CellOf(worm, worm.Size), worm.Direction, CellOf(game.TheBlob, worm.Size), body_});
    // A meal's chime takes the blob's place, the new blob is heard from the next tick on, and
    // a danger ahead is warned of all the same.
    cue.Meal = report.Ate;
    sink_->Play(Tone::Render(Cues::TickSound(cue, intervalMs)), Voice::Tick);
}

void GameSounds::Event(GameEvent event) {
    // No tick's cue runs on into a pause or past the end.
    sink_->Play({}, Voice::Tick);
    sink_->Play(Tone::Render(Cues::EventSound(event)), Voice::Event);
}
