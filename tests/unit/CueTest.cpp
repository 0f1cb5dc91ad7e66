#include "sound/Cue.h"
#include "game/WormHead.h"
#include "tests/unit/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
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
    std::int32_t Steps;
    std::int32_t Danger;
};

std::ostream& operator<<(std::ostream& out, const CueCase& c) {
    return out << c.Name;
}

class CueMapping : public testing::TestWithParam<CueCase> {};

TEST_P(CueMapping, HearsTheBlobFromTheHeadAndTheNearestDangerAhead) {
    const CueCase& c = GetParam();
    const BlobCue cue = Cues::CueFor({c.Head, c.Heading, c.Blob, c.Body});
    EXPECT_NEAR(cue.Pan, c.Pan, 1e-9);
    EXPECT_NEAR(cue.Semitones, c.Semitones, 1e-9);
    EXPECT_EQ(cue.Steps, c.Steps);
    EXPECT_EQ(cue.Danger, c.Danger);
    EXPECT_FALSE(cue.Meal);
}

INSTANTIATE_TEST_SUITE_P(
    Cue, CueMapping,
    testing::Values(
        // name, head, heading, blob, body (tail last), pan, semitones, steps, danger
        CueCase{"FirstBlobOfAFreshGame",
                {20, 20},
                DirUp,
                {16, 8},
                {},
                -(0.35 + 0.65 * 3 / 9),
                12,
                16,
                21},
        CueCase{"StraightAhead", {20, 20}, DirUp, {20, 8}, {}, 0, 12, 12, 21},
        CueCase{"OneColumnRightInTheRow", {5, 5}, DirRight, {6, 5}, {}, 0.35, 0, 1, 25},
        CueCase{"OneColumnLeftOneRowBelow", {5, 5}, DirDown, {4, 6}, {}, -0.35, -1, 2, 25},
        CueCase{"TenColumnsIsAllTheWay", {0, 5}, DirRight, {10, 5}, {}, 1, 0, 10, 30},
        CueCase{"ThirteenRowsBelowIsSqueezed",
                {3, 3},
                DirRight,
                {3, 16},
                {},
                0,
                -(12 + 6.0 / 17),
                13,
                27},
        CueCase{"OppositeCorner", {0, 0}, DirDown, {29, 29}, {}, 1, -18, 58, 30},
        CueCase{"UnderTheHead", {7, 7}, DirLeft, {7, 7}, {}, 0, 0, 0, 8},
        CueCase{"WallAbove", {4, 0}, DirUp, {4, 9}, {}, 0, -9, 9, 1},
        CueCase{"WallRight", {29, 4}, DirRight, {19, 4}, {}, -1, 0, 10, 1},
        CueCase{"WallBelow", {4, 29}, DirDown, {4, 9}, {}, 0, 12 + 8 * 6.0 / 17, 20, 1},
        CueCase{"WallLeft", {0, 4}, DirLeft, {1, 4}, {}, 0.35, 0, 1, 1},
        CueCase{"WallFourAhead", {4, 3}, DirUp, {4, 9}, {}, 0, -6, 6, 4},
        CueCase{"AlongTheWall", {0, 4}, DirUp, {1, 4}, {}, 0.35, 0, 1, 5},
        CueCase{"BodyAhead",
                {10, 10},
                DirRight,
                {12, 12},
                {{10, 11}, {11, 11}, {11, 10}, {11, 9}},
                0.35 + 0.65 / 9,
                -2,
                4,
                1},
        CueCase{"TheTailLeavesItsSquare",
                {10, 10},
                DirRight,
                {12, 12},
                {{10, 11}, {11, 11}, {11, 10}},
                0.35 + 0.65 / 9,
                -2,
                4,
                20},
        CueCase{"TurningBackIntoTheNeck",
                {10, 10},
                DirDown,
                {0, 10},
                {{10, 11}, {10, 12}},
                -1,
                0,
                10,
                1},
        CueCase{"TurningBackAtLengthTwo", {10, 10}, DirDown, {0, 10}, {{10, 11}}, -1, 0, 10, 20},
        CueCase{"AfterAMealTheTailStays",
                {10, 10},
                DirDown,
                {10, 0},
                {{11, 10}, {11, 11}, {10, 11}, Parked, Parked},
                0,
                10,
                10,
                1},
        // A loop of the body three squares ahead, still there when the head gets to it.
        CueCase{
            "BodyThreeAheadBeforeTheWall",
            {5, 10},
            DirLeft,
            {5, 20},
            {{6, 10}, {6, 11}, {5, 11}, {4, 11}, {3, 11}, {2, 11}, {2, 10}, {2, 9}, {2, 8}, {2, 7}},
            0,
            -10,
            10,
            3},
        // The same loop's squares nearer the tail have left before the head arrives.
        CueCase{"BodyAheadThatLeavesInTimeIsNoDanger",
                {5, 10},
                DirLeft,
                {5, 20},
                {{6, 10}, {6, 11}, {5, 11}, {4, 11}, {3, 11}, {2, 11}, {2, 10}, {2, 9}, {2, 8}},
                0,
                -10,
                10,
                6}),
    [](const auto& info) { return info.param.Name; });

// The warning's reach in steps, and how long before the danger it starts, at each level.
TEST(CueWarning, ReachesFarEnoughAheadForAPersonToAnswer) {
    struct Level {
        double TickMs;
        std::int32_t Steps;
    };
    for (const Level level :
         {Level{160, 5}, Level{150, 5}, Level{120, 7}, Level{80, 8}, Level{40, 8}}) {
        EXPECT_EQ(Cues::WarningSteps(level.TickMs), level.Steps) << level.TickMs;
    }
    // A person needs 250 to 400 ms to answer a sound: at Easy and Medium the first warning
    // comes well before that.
    EXPECT_GE(Cues::WarningSteps(160) * 160, 750);
    EXPECT_GE(Cues::WarningSteps(120) * 120, 750);
}

// Far from the blob and from any danger unless told.
Tone::Sound TickAt(double pan, double semitones, std::int32_t steps = 8, std::int32_t danger = 30,
                   bool meal = false, double tickMs = 160) {
    return Cues::TickSound({pan, semitones, steps, danger, meal}, tickMs);
}

double Db(const ChannelEnergy& energy) {
    return 10 * std::log10(energy.Left + energy.Right);
}

TEST(CueSound, AboveSoundsHigherAndTheHeadsRowAtTheLevelTone) {
    double previous = 0;
    for (double semitones : {-18.0, -12.0, -1.0, 0.0, 1.0, 12.0, 18.0}) {
        const double heard = DominantFrequency(Tone::Render(TickAt(0, semitones)));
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
    const ChannelEnergy left = EnergyOf(Tone::Render(TickAt(-0.35, 3)));
    const ChannelEnergy right = EnergyOf(Tone::Render(TickAt(0.35, 3)));
    EXPECT_GT(left.Left, 2 * left.Right);
    EXPECT_GT(right.Right, 2 * right.Left);
}

// Nearness in five bands 4 dB apart, each step an ear tells apart; the same within a band.
TEST(CueSound, NearerIsLouderInStepsAnEarTellsApart) {
    struct Band {
        std::int32_t Nearest;
        std::int32_t Farthest;
        double Db;
    };
    const double nearest = Db(EnergyOf(Tone::Render(TickAt(0, 3, 1))));
    for (const Band band :
         {Band{0, 2, 0}, Band{3, 5, 4}, Band{6, 10, 8}, Band{11, 20, 12}, Band{21, 58, 16}}) {
        for (std::int32_t steps : {band.Nearest, band.Farthest}) {
            EXPECT_EQ(Cues::NearnessDb(steps), band.Db) << steps;
            EXPECT_NEAR(nearest - Db(EnergyOf(Tone::Render(TickAt(0, 3, steps)))), band.Db, 0.1)
                << steps;
        }
    }
}

TEST(CueSound, TheLastStepBeforeADangerIsALowBuzzInPlaceOfTheBlob) {
    for (double tickMs : {160.0, 120.0, 80.0, 40.0}) {
        const auto sound = TickAt(1, 12, 1, 1, false, tickMs);
        ASSERT_EQ(sound.size(), 1u) << tickMs;
        const auto pcm = Tone::Render(sound);
        EXPECT_NEAR(DominantFrequency(pcm), Cues::WarningFrequency, 2) << tickMs;
        const ChannelEnergy energy = EnergyOf(pcm);
        EXPECT_NEAR(energy.Left, energy.Right, 0.01 * energy.Left) << tickMs;
    }
    EXPECT_LT(Cues::WarningFrequency * 1.5, Cues::FrequencyOf(-18));
}

// Within the warning's reach the blob is heard first, then a low pip that grows 3 dB a step
// as the danger nears; beyond it, the blob alone.
TEST(CueSound, ADangerWithinReachAddsAPipThatGrowsAsItNears) {
    for (double tickMs : {160.0, 120.0}) {
        const std::int32_t reach = Cues::WarningSteps(tickMs);
        EXPECT_EQ(TickAt(0.35, 4, 8, reach + 1, false, tickMs).size(), 1u) << tickMs;
        double previous = 0;
        for (std::int32_t danger = reach; danger >= 2; --danger) {
            const auto sound = TickAt(0.35, 4, 8, danger, false, tickMs);
            ASSERT_EQ(sound.size(), 2u) << tickMs << " " << danger;
            const auto pcm = Tone::Render(sound);
            // The blob's first 25 ms are its own; the pip is the warning's buzz from the middle.
            EXPECT_NEAR(DominantFrequency(Slice(pcm, 0, 25)), Cues::FrequencyOf(4), 5);
            const auto pip = Slice(pcm, sound[1].StartMs, 1000);
            EXPECT_NEAR(DominantFrequency(pip), Cues::WarningFrequency, 6);
            const ChannelEnergy energy = EnergyOf(pip);
            EXPECT_NEAR(energy.Left, energy.Right, 0.01 * energy.Left);
            if (danger < reach) {
                EXPECT_NEAR(Db(energy) - previous, 3, 0.1) << tickMs << " " << danger;
            }
            previous = Db(energy);
        }
    }
}

TEST(CueSound, AMealIsAChimeInTheBlobsPlaceAndStillWarns) {
    const auto alone = TickAt(0.35, 4, 8, 30, true);
    ASSERT_EQ(alone.size(), 2u);
    EXPECT_EQ(alone[0].Frequency, Cues::MealFrequency);
    EXPECT_EQ(alone[1].Frequency, Cues::MealSecondFrequency);
    EXPECT_LT(alone[0].Frequency, alone[1].Frequency);
    for (std::int32_t danger : {1, 3}) {
        const auto sound = TickAt(0.35, 4, 8, danger, true);
        ASSERT_EQ(sound.size(), 3u) << danger;
        const auto pcm = Tone::Render(sound);
        EXPECT_NEAR(DominantFrequency(Slice(pcm, 0, 25)), Cues::MealFrequency, 5);
        EXPECT_NEAR(DominantFrequency(Slice(pcm, sound[2].StartMs, 1000)), Cues::WarningFrequency,
                    6);
        EXPECT_EQ(sound[2].Amplitude, TickAt(0, 0, 8, danger).back().Amplitude) << danger;
    }
}

// Every cue, a meal's too, ends well before the next tick, so that none covers the next; at
// Easy and Medium its first 25 ms are the blob's or the meal's alone.
TEST(CueSound, ATicksCueEndsBeforeTheNextTickAtEveryLevel) {
    for (double tickMs : {160.0, 150.0, 120.0, 80.0, 40.0}) {
        for (bool meal : {false, true}) {
            for (std::int32_t danger : {1, 2, Cues::WarningSteps(tickMs), 30}) {
                const auto sound = TickAt(0, 0, 1, danger, meal, tickMs);
                const auto pcm = Tone::Render(sound);
                EXPECT_LE(pcm.size(), Tone::FramesIn(0.75 * tickMs) * Tone::Channels) << tickMs;
                EXPECT_FALSE(pcm.empty());
                if (tickMs >= 120 && sound.size() > 1) {
                    EXPECT_GE(sound[1].StartMs, 25) << tickMs << " " << danger;
                }
            }
        }
    }
}

TEST(CueSound, EveryEventIsHeardInTheMiddleAndAboveTheWarning) {
    for (GameEvent event : {GameEvent::Pause, GameEvent::Continue, GameEvent::End}) {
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
