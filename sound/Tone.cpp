#include "sound/Tone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Tone {

namespace {

// Rise and fall of a note: short enough to keep a 35 ms note crisp, long enough not to click.
constexpr double AttackMs = 4;
constexpr double ReleaseMs = 12;

double Envelope(std::size_t frame, std::size_t frames) {
    const double attack = static_cast<double>(std::min(FramesIn(AttackMs), frames / 2));
    const double release = static_cast<double>(std::min(FramesIn(ReleaseMs), frames / 2));
    const double fromStart = static_cast<double>(frame);
    const double toEnd = static_cast<double>(frames - frame);
    double level = 1.0;
    if (attack > 0 && fromStart < attack) {
        level = std::min(level, 0.5 - 0.5 * std::cos(std::numbers::pi * fromStart / attack));
    }
    if (release > 0 && toEnd < release) {
        level = std::min(level, 0.5 - 0.5 * std::cos(std::numbers::pi * toEnd / release));
    }
    return level;
}

std::int16_t Clip(double sample) {
    return static_cast<std::int16_t>(std::clamp(std::lround(sample), -32768L, 32767L));
}

} // namespace

void Mix(std::vector<std::int16_t>& pcm, const Note& note) {
    const std::size_t first = FramesIn(note.StartMs);
    const std::size_t frames = FramesIn(note.DurationMs);
    if (pcm.size() < (first + frames) * Channels) {
        pcm.resize((first + frames) * Channels, 0);
    }
    // Equal-power panning: the sum of the two channels' power stays the same across the field.
    const double angle = (std::clamp(note.Pan, -1.0, 1.0) + 1.0) * std::numbers::pi / 4;
    const double left = std::cos(angle);
    const double right = std::sin(angle);
    const double partials = 1.0 + note.Second + note.Third;
    const double scale = 32767.0 * std::clamp(note.Amplitude, 0.0, 1.0) / partials;
    const double step = 2 * std::numbers::pi * note.Frequency / SampleRate;
    for (std::size_t i = 0; i < frames; ++i) {
        const double phase = step * static_cast<double>(i);
        const double wave =
            std::sin(phase) + note.Second * std::sin(2 * phase) + note.Third * std::sin(3 * phase);
        const double sample = scale * Envelope(i, frames) * wave;
        std::int16_t& l = pcm[(first + i) * Channels];
        std::int16_t& r = pcm[(first + i) * Channels + 1];
        l = Clip(l + sample * left);
        r = Clip(r + sample * right);
    }
}

std::vector<std::int16_t> Render(const Sound& sound) {
    std::vector<std::int16_t> pcm;
    for (const Note& note : sound) {
        Mix(pcm, note);
    }
    return pcm;
}

} // namespace Tone
