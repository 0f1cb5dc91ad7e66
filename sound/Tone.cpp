#include "sound/Tone.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <numbers>
#include <tuple>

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

// Held within full scale and cut to a whole number (half a step is far below hearing), without
// a branch, so that the compiler does many samples at once.
std::int16_t Clip(float sample) {
    const float low = sample < -32768.0F ? -32768.0F : sample;
    return static_cast<std::int16_t>(static_cast<std::int32_t>(low > 32767.0F ? 32767.0F : low));
}

// Writes the note's shape from `frame` to `end`, each frame at a level `levelAt` gives.
template <typename Level>
void Shape(std::vector<float>& shape, std::size_t frame, std::size_t end, std::uint32_t step,
           const Note& note, Level levelAt) {
    const Tables& tables = TheTables();
    const auto second = static_cast<float>(note.Second);
    const auto third = static_cast<float>(note.Third);
    std::uint32_t phase = step * static_cast<std::uint32_t>(frame);
    for (; frame < end; ++frame, phase += step) {
        const float wave = SineAt(tables, phase) + second * SineAt(tables, 2 * phase) +
                           third * SineAt(tables, 3 * phase);
        shape[frame] = levelAt(frame) * wave;
    }
}

// The cues sound few pitches at few lengths, again and again: each note's shape (its partials,
// rise and fall, at full level and in one channel) is made once and then only scaled and
// panned, which costs little more than copying it.
const std::vector<float>& ShapeOf(const Note& note, std::size_t frames) {
    using Key = std::tuple<std::uint32_t, std::size_t, double, double>;
    // More than the cues of every level use, yet a few megabytes at most.
    constexpr std::size_t MostShapes = 512;
    static std::mutex mutex;
    static std::map<Key, std::vector<float>> shapes;
    const auto step = static_cast<std::uint32_t>(note.Frequency / SampleRate * PhaseSteps + 0.5);
    const Key key{step, frames, note.Second, note.Third};
    std::lock_guard lock(mutex);
    if (const auto found = shapes.find(key); found != shapes.end()) {
        return found->second;
    }
    if (shapes.size() >= MostShapes) {
        shapes.clear();
    }
    std::vector<float>& shape = shapes[key];
    shape.resize(frames);
    const Tables& tables = TheTables();
    const std::size_t attack = std::min(FramesIn(AttackMs), frames / 2);
    const std::size_t release = std::min(FramesIn(ReleaseMs), frames / 2);
    const double attackScale = attack > 0 ? static_cast<double>(RiseSteps) / attack : 0;
    const double releaseScale = release > 0 ? static_cast<double>(RiseSteps) / release : 0;
    const auto partials = static_cast<float>(1.0 + note.Second + note.Third);
    // The rise, the steady middle and the fall, each without a test per frame.
    Shape(shape, 0, attack, step, note, [&](std::size_t i) {
        return tables.Rise[static_cast<std::size_t>(static_cast<double>(i) * attackScale + 0.5)] /
               partials;
    });
    Shape(shape, attack, frames - release, step, note,
          [partials](std::size_t) { return 1.0F / partials; });
    Shape(shape, frames - release, frames, step, note, [&](std::size_t i) {
        return tables.Rise[static_cast<std::size_t>(static_cast<double>(frames - i) * releaseScale +
                                                    0.5)] /
               partials;
    });
    return shape;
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
    const double scale = 32767.0 * std::clamp(note.Amplitude, 0.0, 1.0);
    const auto left = static_cast<float>(scale * std::cos(angle));
    const auto right = static_cast<float>(scale * std::sin(angle));
    const std::vector<float>& shape = ShapeOf(note, frames);
    std::int16_t* out = pcm.data() + first * Channels;
    for (std::size_t i = 0; i < frames; ++i) {
        out[2 * i] = Clip(static_cast<float>(out[2 * i]) + shape[i] * left);
        out[2 * i + 1] = Clip(static_cast<float>(out[2 * i + 1]) + shape[i] * right);
    }
}

std::vector<std::int16_t> Render(const Sound& sound) {
    std::vector<std::int16_t> pcm;
    std::size_t frames = 0;
    for (const Note& note : sound) {
        frames = std::max(frames, FramesIn(note.StartMs) + FramesIn(note.DurationMs));
    }
    pcm.reserve(frames * Channels);
    for (const Note& note : sound) {
        Mix(pcm, note);
    }
    return pcm;
}

} // namespace Tone
