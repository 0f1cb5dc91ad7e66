#include "sound/Tone.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace Tone {

namespace {

// Rise and fall of a note: short enough to keep a 35 ms note crisp, long enough not to click.
constexpr double AttackMs = 4;
constexpr double ReleaseMs = 12;

// A tone is read from tables, not computed: one sine period in 16384 steps, walked by a 32-bit
// phase that wraps by itself (the partials at two and three times the phase wrap alike), and
// the rise of a raised cosine in 4096 steps, each read at the nearest step. A note stays within
// 0.1% of full scale of the exact one.
constexpr int SineBits = 14;
constexpr int RiseSteps = 4096;
constexpr double PhaseSteps = 4294967296.0;

struct Tables {
    std::array<float, 1 << SineBits> Sine{};
    std::array<float, RiseSteps + 1> Rise{};
};

const Tables& TheTables() {
    static const Tables tables = [] {
        Tables t;
        for (std::size_t i = 0; i < t.Sine.size(); ++i) {
            t.Sine[i] = static_cast<float>(
                std::sin(2 * std::numbers::pi * static_cast<double>(i) / t.Sine.size()));
        }
        for (std::size_t i = 0; i < t.Rise.size(); ++i) {
            t.Rise[i] = static_cast<float>(
                0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / RiseSteps));
        }
        return t;
    }();
    return tables;
}

float SineAt(const Tables& tables, std::uint32_t phase) {
    constexpr std::uint32_t half = 1U << (31 - SineBits);
    return tables.Sine[(phase + half) >> (32 - SineBits)];
}

std::int16_t Clip(double sample) {
    const long rounded = static_cast<long>(sample + (sample < 0 ? -0.5 : 0.5));
    return static_cast<std::int16_t>(std::clamp(rounded, -32768L, 32767L));
}

} // namespace

void Mix(std::vector<std::int16_t>& pcm, const Note& note) {
    const std::size_t first = FramesIn(note.StartMs);
    const std::size_t frames = FramesIn(note.DurationMs);
    if (pcm.size() < (first + frames) * Channels) {
        pcm.resize((first + frames) * Channels, 0);
    }
    const Tables& tables = TheTables();
    // Equal-power panning: the sum of the two channels' power stays the same across the field.
    const double angle = (std::clamp(note.Pan, -1.0, 1.0) + 1.0) * std::numbers::pi / 4;
    const double partials = 1.0 + note.Second + note.Third;
    const double scale = 32767.0 * std::clamp(note.Amplitude, 0.0, 1.0) / partials;
    const double left = scale * std::cos(angle);
    const double right = scale * std::sin(angle);
    const auto step = static_cast<std::uint32_t>(note.Frequency / SampleRate * PhaseSteps + 0.5);
    const std::size_t attack = std::min(FramesIn(AttackMs), frames / 2);
    const std::size_t release = std::min(FramesIn(ReleaseMs), frames / 2);
    const double attackScale = attack > 0 ? static_cast<double>(RiseSteps) / attack : 0;
    const double releaseScale = release > 0 ? static_cast<double>(RiseSteps) / release : 0;
    std::int16_t* out = pcm.data() + first * Channels;
    std::uint32_t phase = 0;
    for (std::size_t i = 0; i < frames; ++i, phase += step) {
        double level = 1.0;
        if (i < attack) {
            level =
                tables.Rise[static_cast<std::size_t>(static_cast<double>(i) * attackScale + 0.5)];
        }
        const std::size_t toEnd = frames - i;
        if (toEnd < release) {
            level = std::min<double>(level, tables.Rise[static_cast<std::size_t>(
                                                static_cast<double>(toEnd) * releaseScale + 0.5)]);
        }
        double wave = SineAt(tables, phase);
        if (note.Second != 0) {
            wave += note.Second * SineAt(tables, 2 * phase);
        }
        if (note.Third != 0) {
            wave += note.Third * SineAt(tables, 3 * phase);
        }
        const double sample = level * wave;
        out[2 * i] = Clip(out[2 * i] + sample * left);
        out[2 * i + 1] = Clip(out[2 * i + 1] + sample * right);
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
