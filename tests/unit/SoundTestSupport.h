#pragma once

#include "sound/Tone.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

// Measures of rendered stereo samples, as an ear or a recording would take them.
struct ChannelEnergy {
    double Left = 0;
    double Right = 0;
};

inline ChannelEnergy EnergyOf(const std::vector<std::int16_t>& pcm) {
    ChannelEnergy energy;
    for (std::size_t i = 0; i + 1 < pcm.size(); i += 2) {
        energy.Left += static_cast<double>(pcm[i]) * pcm[i];
        energy.Right += static_cast<double>(pcm[i + 1]) * pcm[i + 1];
    }
    return energy;
}

// The samples from `fromMs` on to `toMs`.
inline std::vector<std::int16_t> Slice(const std::vector<std::int16_t>& pcm, double fromMs,
                                       double toMs) {
    const std::size_t from = std::min(pcm.size(), Tone::FramesIn(fromMs) * Tone::Channels);
    const std::size_t to = std::min(pcm.size(), Tone::FramesIn(toMs) * Tone::Channels);
    return {pcm.begin() + static_cast<std::ptrdiff_t>(from),
            pcm.begin() + static_cast<std::ptrdiff_t>(to)};
}

// The frequency of the strongest sine, found by sweeping a single-bin transform over 50 Hz to
// 4 kHz in steps of 2% and refining around the best.
inline double DominantFrequency(const std::vector<std::int16_t>& pcm) {
    // Goertzel's recurrence: the power of one frequency without a sine per sample.
    auto power = [&pcm](double frequency) {
        const double coefficient =
            2 * std::cos(2 * 3.141592653589793 * frequency / Tone::SampleRate);
        double previous = 0;
        double beforePrevious = 0;
        for (std::size_t i = 0; i + 1 < pcm.size(); i += 2) {
            const double current =
                static_cast<double>(pcm[i]) + pcm[i + 1] + coefficient * previous - beforePrevious;
            beforePrevious = previous;
            previous = current;
        }
        return previous * previous + beforePrevious * beforePrevious -
               coefficient * previous * beforePrevious;
    };
    double best = 50;
    double bestPower = -1;
    for (double f = 50; f < 4000; f *= 1.02) {
        const double p = power(f);
        if (p > bestPower) {
            best = f;
            bestPower = p;
        }
    }
    for (double f = best * 0.98; f < best * 1.02; f += best * 0.001) {
        const double p = power(f);
        if (p > bestPower) {
            best = f;
            bestPower = p;
        }
    }
    return best;
}
