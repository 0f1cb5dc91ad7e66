#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Tones made in code, as interleaved stereo 16-bit samples (left, right): no sound files.
namespace Tone {

// Every cue lies below 2 kHz, so 16 kHz carries it whole at a third of the work of 48 kHz; the
// sound server converts the rate for the device.
constexpr int SampleRate = 16000;
constexpr int Channels = 2;

// One note: a sine with an optional second and third partial, a smooth rise and fall, placed in
// the stereo field by equal-power panning.
struct Note {
    double StartMs;
    double DurationMs;
    double Frequency;
    // Peak of the whole note, 0 to 1 of full scale.
    double Amplitude;
    // -1 all left, 0 centre, 1 all right.
    double Pan;
    // Strengths of the partials at twice and three times the frequency, relative to the first.
    double Second = 0;
    double Third = 0;
};

// A sound: its notes, mixed.
using Sound = std::vector<Note>;

constexpr std::size_t FramesIn(double ms) {
    return static_cast<std::size_t>(ms * SampleRate / 1000.0 + 0.5);
}

// The samples of `sound`, as long as its last note; overlapping notes add and clip at full scale.
std::vector<std::int16_t> Render(const Sound& sound);

// Adds `note` into `pcm` (interleaved stereo), clipping at full scale; `pcm` grows to hold it.
void Mix(std::vector<std::int16_t>& pcm, const Note& note);

} // namespace Tone
