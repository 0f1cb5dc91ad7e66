/*
 * These tests render short notes with Tone::Render and measure the interleaved stereo samples that
 * come back. The panning cases compare the energy of the two channels, and the frequency test
 * looks for the strongest sine. The remaining tests index the samples directly, left at even
 * positions and right at odd ones, to check length, silence, envelope and clipping. Frame counts
 * from Tone::FramesIn therefore have to be multiplied by Tone::Channels before they serve as
 * sample indices.
 */
#include "sound/Tone.h"
#include "tests/unit/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <ostream>
#include <string>

namespace {

struct PanCase {
    // Also becomes the suffix of the test's name, so it must be unique and hold only letters,
    // digits or underscores.
    std::string Name;
    double Pan;
    // Right energy over left energy; infinity for a note all on the right.
    double RightOverLeft;
};

// GoogleTest prints a failing parameter through this operator.
std::ostream& operator<<(std::ostream& out, const PanCase& c) {
    return out << c.Name;
}

class TonePan : public testing::TestWithParam<PanCase> {};

TEST_P(TonePan, SplitsThePowerBetweenTheChannelsByThePan) {
    const PanCase& c = GetParam();
    const auto pcm = Tone::Render({{0, 80, 600, 0.5, c.Pan}});
    const ChannelEnergy energy = EnergyOf(pcm);
    ASSERT_GT(energy.Left + energy.Right, 0);
    // A silent channel gives no usable ratio, so the two extremes bound its energy against the
    // other channel's instead.
    if (std::isinf(c.RightOverLeft)) {
        EXPECT_LT(energy.Left, 1e-6 * energy.Right);
    } else if (c.RightOverLeft == 0) {
        EXPECT_LT(energy.Right, 1e-6 * energy.Left);
    } else {
        EXPECT_NEAR(energy.Right / energy.Left, c.RightOverLeft, 0.01 * c.RightOverLeft);
    }
}

// Equal-power panning: right over left is tan² of (pan + 1) · 45°.
double Ratio(double pan) {
    // Pan 0.35 gives 60.75° and a ratio of about 3.19; pan -0.5 gives 22.5° and about 0.17. The
    // formula holds only from -1 to 1: pan 3 would give 180° and a ratio near 0, so that case
    // states its infinity by hand.
    return std::pow(std::tan((pan + 1) * std::numbers::pi / 4), 2);
}

INSTANTIATE_TEST_SUITE_P(Tone, TonePan,
                         testing::Values(
                             // name, pan, right / left
                             PanCase{"AllLeft", -1, 0}, PanCase{"Centre", 0, 1},
                             PanCase{"OneColumnRight", 0.35, Ratio(0.35)},
                             PanCase{"HalfLeft", -0.5, Ratio(-0.5)},
                             PanCase{"AllRight", 1, INFINITY},
                             PanCase{"BeyondRightIsRight", 3, INFINITY}),
                         [](const auto& info) { return info.param.Name; });

TEST(Tone, SoundsAtItsFrequencyWithPartialsWeakerThanTheFirst) {
    for (double frequency : {110.0, 212.0, 600.0, 1697.0}) {
        const auto pcm = Tone::Render({{0, 60, frequency, 0.5, 0, 0.35}});
        EXPECT_NEAR(DominantFrequency(pcm), frequency, 0.01 * frequency) << frequency;
    }
}

TEST(Tone, LastsAsLongAsItsLastNoteAndStartsAndEndsInSilence) {
    // The notes overlap from 40 to 50 ms, and the second ends at 40 + 60 = 100 ms, which sets the
    // length.
    const auto pcm = Tone::Render({{0, 50, 600, 1, 0}, {40, 60, 900, 1, 0}});
    ASSERT_EQ(pcm.size(), Tone::FramesIn(100) * Tone::Channels);
    // A note that starts or stops at full level clicks.
    EXPECT_EQ(pcm.front(), 0);
    // This is the left sample of the last frame, where the fade is still one step short of zero,
    // hence a bound and not equality.
    EXPECT_LT(std::abs(pcm[pcm.size() - 2]), 400);
    // Without a loud peak, an entirely silent result would pass the checks above.
    const auto peak = *std::max_element(pcm.begin(), pcm.end());
    EXPECT_GT(peak, 20000);
}

TEST(Tone, LaterNotesStartAtTheirTime) {
    const auto pcm = Tone::Render({{30, 20, 600, 1, 0}});
    const std::size_t start = Tone::FramesIn(30) * Tone::Channels;
    EXPECT_TRUE(std::all_of(pcm.begin(), pcm.begin() + start, [](auto s) { return s == 0; }));
    EXPECT_TRUE(std::any_of(pcm.begin() + start, pcm.end(), [](auto s) { return s != 0; }));
}

// The tables stand in for the sine and the raised-cosine rise: every sample within 0.1% of full
// scale of the note computed exactly.
TEST(Tone, ReadFromTablesStaysWithinATenthOfAPercentOfTheExactNote) {
    const Tone::Note note{0, 50, 437.3, 0.8, -0.2, 0.6, 0.5};
    const auto pcm = Tone::Render({note});
    const std::size_t frames = Tone::FramesIn(note.DurationMs);
    ASSERT_EQ(pcm.size(), frames * Tone::Channels);
    const double angle = (note.Pan + 1) * std::numbers::pi / 4;
    // Dividing by 1 + 0.6 + 0.5 = 2.1 keeps the summed partials within the note's amplitude.
    const double scale = 32767.0 * note.Amplitude / (1 + note.Second + note.Third);
    const double attack = static_cast<double>(Tone::FramesIn(4));
    const double release = static_cast<double>(Tone::FramesIn(12));
    for (std::size_t i = 0; i < frames; ++i) {
        const double phase =
            2 * std::numbers::pi * note.Frequency * static_cast<double>(i) / Tone::SampleRate;
        const double fromStart = static_cast<double>(i);
        // Runs from frames down to 1, never 0.
        const double toEnd = static_cast<double>(frames - i);
        double level = 1;
        if (fromStart < attack) {
            level = 0.5 - 0.5 * std::cos(std::numbers::pi * fromStart / attack);
        }
        if (toEnd < release) {
            level = std::min(level, 0.5 - 0.5 * std::cos(std::numbers::pi * toEnd / release));
        }
        const double wave =
            std::sin(phase) + note.Second * std::sin(2 * phase) + note.Third * std::sin(3 * phase);
        const double exact = scale * level * wave;
        // 33 is 0.1% of 32767, rounded up.
        ASSERT_NEAR(pcm[2 * i], exact * std::cos(angle), 33) << i;
        ASSERT_NEAR(pcm[2 * i + 1], exact * std::sin(angle), 33) << i;
    }
}

TEST(Tone, MixingClipsAtFullScaleInsteadOfWrappingAround) {
    // At full amplitude two copies can sum to 65534, far beyond 16 bits; a sum of 40000 would wrap
    // to -25536.
    const Tone::Note loud{0, 40, 300, 1, 0};
    const auto alone = Tone::Render({loud});
    const auto twice = Tone::Render({loud, loud});
    ASSERT_EQ(alone.size(), twice.size());
    for (std::size_t i = 0; i < alone.size(); ++i) {
        // Two notes in phase: never weaker than one, never of the other sign.
        ASSERT_GE(std::abs(twice[i]), std::abs(alone[i])) << i;
        // A zero sample has no sign to compare.
        ASSERT_TRUE(alone[i] == 0 || (twice[i] > 0) == (alone[i] > 0)) << i;
    }
    // Shows that the sum really reached the limit.
    EXPECT_EQ(*std::max_element(twice.begin(), twice.end()), 32767);
}

} // namespace
