#include "sound/Cue.h"
#include "game/WormHead.h"
#include "tests/unit/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Where a square waits after a meal until the step brings it onto the board.
constexpr Cell Parked{1000, 1000};

struct CueCase {
    std::string Name;
    Cell Head;
    std::int32_t Heading;
    Cell Blob;
    std::vector<Cell> Body;
    double Pan;
    double Semitones;
    double Nearness;
    bool Warning;
};

std::ostream& operator<<(std::ostream& out, const CueCase& c) {
    return out << c.Name;
}

class CueMapping : public testing::TestWithParam<CueCase> {};

TEST_P(CueMapping, HearsTheBlobFromTheHeadAndWarnsOfTheNextSquare) {
    const CueCase& c = GetParam();
    const BlobCue cue = Cues::CueFor({c.Head, c.Heading, c.Blob, c.Body});
    EXPECT_NEAR(cue.Pan, c.Pan, 1e-9);
    EXPECT_NEAR(cue.Semitones, c.Semitones, 1e-9);
    EXPECT_NEAR(cue.Nearness, c.Nearness, 1e-9);
    EXPECT_EQ(cue.Warning, c.Warning);
}

// Nearness falls evenly over the 58 steps across the board: 1 at one step, 0 at 58.
constexpr double NearnessAt(int steps) {
    return 1.0 - (steps - 1) / 57.0;
}

INSTANTIATE_TEST_SUITE_P(
    Cue, CueMapping,
    testing::Values(
        // name, head, heading, blob, body (tail last), pan, semitones, nearness, warning
        CueCase{"FirstBlobOfAFreshGame",
                {20, 20},
                DirUp,
                {16, 8},
                {},
                -(0.35 + 0.65 * 3 / 9),
                12,
                NearnessAt(16),
                false},
        CueCase{"StraightAhead", {20, 20}, DirUp, {20, 8}, {}, 0, 12, NearnessAt(12), false},
        CueCase{"OneColumnRightInTheRow", {5, 5}, DirRight, {6, 5}, {}, 0.35, 0, 1, false},
        CueCase{"OneColumnLeftOneRowBelow",
                {5, 5},
                DirDown,
                {4, 6},
                {},
                -0.35,
                -1,
                NearnessAt(2),
                false},
        CueCase{
            "TenColumnsIsAllTheWay", {0, 5}, DirRight, {10, 5}, {}, 1, 0, NearnessAt(10), false},
        CueCase{"ThirteenRowsBelowIsSqueezed",
                {3, 3},
                DirRight,
                {3, 16},
                {},
                0,
                -(12 + 6.0 / 17),
                NearnessAt(13),
                false},
        CueCase{"OppositeCorner", {0, 0}, DirDown, {29, 29}, {}, 1, -18, 0, false},
        CueCase{"UnderTheHead", {7, 7}, DirLeft, {7, 7}, {}, 0, 0, 1, false},
        CueCase{"WallAbove", {4, 0}, DirUp, {4, 9}, {}, 0, -9, NearnessAt(9), true},
        CueCase{"WallRight", {29, 4}, DirRight, {19, 4}, {}, -1, 0, NearnessAt(10), true},
        CueCase{
            "WallBelow", {4, 29}, DirDown, {4, 9}, {}, 0, 12 + 8 * 6.0 / 17, NearnessAt(20), true},
        CueCase{"WallLeft", {0, 4}, DirLeft, {1, 4}, {}, 0.35, 0, 1, true},
        CueCase{"AlongTheWall", {0, 4}, DirUp, {1, 4}, {}, 0.35, 0, 1, false},
        CueCase{"BodyAhead",
                {10, 10},
                DirRight,
                {12, 12},
                {{10, 11}, {11, 11}, {11, 10}, {11, 9}},
                0.35 + 0.65 / 9,
                -2,
                NearnessAt(4),
                true},
        CueCase{"TheTailLeavesItsSquare",
                {10, 10},
                DirRight,
                {12, 12},
                {{10, 11}, {11, 11}, {11, 10}},
                0.35 + 0.65 / 9,
                -2,
                NearnessAt(4),
                false},
        CueCase{"TurningBackIntoTheNeck",
                {10, 10},
                DirDown,
                {0, 10},
                {{10, 11}, {10, 12}},
                -1,
                0,
                NearnessAt(10),
                true},
        CueCase{"TurningBackAtLengthTwo",
                {10, 10},
                DirDown,
                {0, 10},
                {{10, 11}},
                -1,
                0,
                NearnessAt(10),
                false},
        CueCase{"AfterAMealTheTailStays",
                {10, 10},
                DirDown,
                {10, 0},
                {{11, 10}, {11, 11}, {10, 11}, Parked, Parked},
                0,
                10,
                NearnessAt(10),
                true}),
    [](const auto& info) { return info.param.Name; });

Tone::Sound TickAt(double pan, double semitones, double nearness, double tickMs = 160) {
    return Cues::TickSound({pan, semitones, nearness, false}, tickMs);
}

TEST(CueSound, AboveSoundsHigherAndTheHeadsRowAtTheLevelTone) {
    double previous = 0;
    for (double semitones : {-18.0, -12.0, -1.0, 0.0, 1.0, 12.0, 18.0}) {
        const double heard = DominantFrequency(Tone::Render(TickAt(0, semitones, 0.5)));
        EXPECT_NEAR(heard, Cues::FrequencyOf(semitones), 0.01 * heard) << semitones;
        EXPECT_GT(heard, previous) << semitones;
        previous = heard;
    }
    EXPECT_NEAR(Cues::FrequencyOf(0), Cues::LevelFrequency, 1e-9);
    // The whole board stays between a low and a high that small speakers still play.
    EXPECT_GT(Cues::FrequencyOf(-18), 200);
    EXPECT_LT(Cues::FrequencyOf(18), 1800);
}

TEST(CueSound, TheSideOfTheBlobIsTheLouderChannel) {
    const ChannelEnergy left = EnergyOf(Tone::Render(TickAt(-0.35, 3, 0.5)));
    const ChannelEnergy right = EnergyOf(Tone::Render(TickAt(0.35, 3, 0.5)));
    EXPECT_GT(left.Left, 2 * left.Right);
    EXPECT_GT(right.Right, 2 * right.Left);
}

TEST(CueSound, NearerIsLouderAndLonger) {
    const auto far = Tone::Render(TickAt(0, 3, 0));
    const auto near = Tone::Render(TickAt(0, 3, 1));
    EXPECT_GT(near.size(), 2 * far.size());
    const ChannelEnergy farEnergy = EnergyOf(far);
    const ChannelEnergy nearEnergy = EnergyOf(near);
    EXPECT_GT(nearEnergy.Left / near.size(), 4 * farEnergy.Left / far.size());
}

TEST(CueSound, TheWarningIsALowBuzzInPlaceOfTheBlob) {
    const auto sound = Cues::TickSound({1, 12, 1, true}, 160);
    ASSERT_EQ(sound.size(), 1u);
    const auto pcm = Tone::Render(sound);
    EXPECT_NEAR(DominantFrequency(pcm), Cues::WarningFrequency, 2);
    EXPECT_LT(Cues::WarningFrequency * 1.5, Cues::FrequencyOf(-18));
    const ChannelEnergy energy = EnergyOf(pcm);
    EXPECT_NEAR(energy.Left, energy.Right, 0.01 * energy.Left);
}

TEST(CueSound, ATicksCueEndsBeforeTheNextTickAtEveryLevel) {
    for (double tickMs : {160.0, 120.0, 80.0, 40.0}) {
        for (bool warning : {false, true}) {
            const auto pcm = Tone::Render(Cues::TickSound({0, 0, 1, warning}, tickMs));
            EXPECT_LE(pcm.size(), Tone::FramesIn(0.75 * tickMs) * Tone::Channels) << tickMs;
            EXPECT_FALSE(pcm.empty());
        }
    }
}

TEST(CueSound, EveryEventIsHeardInTheMiddleAndAboveTheWarning) {
    for (GameEvent event :
         {GameEvent::Meal, GameEvent::Pause, GameEvent::Continue, GameEvent::End}) {
        const auto pcm = Tone::Render(Cues::EventSound(event));
        ASSERT_FALSE(pcm.empty());
        EXPECT_LE(pcm.size(), Tone::FramesIn(500) * Tone::Channels);
        const ChannelEnergy energy = EnergyOf(pcm);
        EXPECT_NEAR(energy.Left, energy.Right, 0.01 * energy.Left);
        EXPECT_GT(DominantFrequency(pcm), 2 * Cues::WarningFrequency);
    }
    // Pause falls and Continue rises: the same two notes in the opposite order.
    const auto pause = Cues::EventSound(GameEvent::Pause);
    const auto resume = Cues::EventSound(GameEvent::Continue);
    EXPECT_GT(pause.front().Frequency, pause.back().Frequency);
    EXPECT_LT(resume.front().Frequency, resume.back().Frequency);
}

} // namespace
