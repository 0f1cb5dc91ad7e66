/*
 * Gives the form a GameSounds whose sink stores samples in memory instead of playing them.
 */
#include "bench/KeptCues.h"

#include "forms/MainForm.h"
#include "sound/GameSounds.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace {

class KeptCues : public CueSink {
public:
    // Any voice but Tick lands in event_; a new cue replaces that buffer's last.
    void Play(std::vector<std::int16_t> pcm, Voice voice) override {
        (voice == Voice::Tick ? tick_ : event_) = std::move(pcm);
    }

private:
    std::vector<std::int16_t> tick_;
    std::vector<std::int16_t> event_;
};

} // namespace

void KeepCues(TWormForm& form) {
    form.Sounds = std::make_unique<GameSounds>(std::make_unique<KeptCues>());
}
