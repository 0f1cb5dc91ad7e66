#include "sound/GameSounds.h"
#include "game/Game.h"
#include "game/NextRandom.h"
#include "tests/unit/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

struct Played {
    std::vector<std::int16_t> Pcm;
    Voice On;
};

// Records what would go to the sound server.
class RecordingSink : public CueSink {
public:
    explicit RecordingSink(std::vector<Played>& played) : played_(played) {}
    void Play(std::vector<std::int16_t> pcm, Voice voice) override {
        played_.push_back({std::move(pcm), voice});
    }

private:
    std::vector<Played>& played_;
};

class GameSoundsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetRandomForTesting();
        game.NewGame();
    }

    // One tick of the game with the key given, told to the sounds as the window tells them.
    TickReport Tick(std::uint16_t key = VK_OTHER) {
        game.KeyDown(key);
        const TickReport report = game.Tick();
        sounds.Tick(game, report, 160);
        if (!report.Died()) {
            game.CompleteTick();
        }
        return report;
    }

    Game game;
    std::vector<Played> played;
    GameSounds sounds{std::make_unique<RecordingSink>(played)};
};

TEST_F(GameSoundsTest, EachTickPlaysTheBlobFromWhereTheHeadIs) {
    // The first blob lies 4 columns left of the start and 12 rows above it.
    Tick();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].On, Voice::Tick);
    const ChannelEnergy energy = EnergyOf(played[0].Pcm);
    EXPECT_GT(energy.Left, 2 * energy.Right);
    EXPECT_NEAR(DominantFrequency(played[0].Pcm), Cues::FrequencyOf(11), 10);
    // Five ticks to the left pass the blob's column: now it lies to the right.
    Tick(VK_LEFT);
    for (int i = 0; i < 4; ++i) {
        Tick();
    }
    const ChannelEnergy after = EnergyOf(played.back().Pcm);
    EXPECT_GT(after.Right, 2 * after.Left);
}

// Whether a tick's cue ends in the warning's low buzz.
bool Warns(const std::vector<std::int16_t>& pcm) {
    const double ms = 1000.0 * static_cast<double>(pcm.size() / Tone::Channels) / Tone::SampleRate;
    const std::vector<std::int16_t> end = Slice(pcm, ms - 25, ms);
    return !end.empty() && std::abs(DominantFrequency(end) - Cues::WarningFrequency) < 12;
}

TEST_F(GameSoundsTest, AMealIsTheTicksCueAndOverBeforeTheNextTick) {
    for (int i = 0; i < 12; ++i) {
        Tick(VK_UP);
    }
    for (int i = 0; i < 3; ++i) {
        Tick(VK_LEFT);
    }
    played.clear();
    ASSERT_TRUE(Tick().Ate);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].On, Voice::Tick);
    EXPECT_NEAR(DominantFrequency(Slice(played[0].Pcm, 0, 25)), Cues::MealFrequency, 10);
    EXPECT_LE(played[0].Pcm.size(), Tone::FramesIn(0.75 * 160) * Tone::Channels);
    EXPECT_FALSE(Warns(played[0].Pcm));
}

TEST_F(GameSoundsTest, TheWallAheadIsWarnedFiveStepsAheadAndADeathLeavesTheEndToTheEvent) {
    // 20 ticks up bring the head to the top row, with the wall next; at Easy the warning
    // reaches five steps ahead: from tick 16 (the head in row 4) on.
    for (int i = 0; i < 20; ++i) {
        Tick();
    }
    ASSERT_EQ(played.size(), 20u);
    for (int tick = 1; tick <= 20; ++tick) {
        EXPECT_EQ(Warns(played[tick - 1].Pcm), tick >= 16) << tick;
    }
    EXPECT_NEAR(DominantFrequency(played.back().Pcm), Cues::WarningFrequency, 2);
    played.clear();
    ASSERT_TRUE(Tick().Died());
    EXPECT_TRUE(played.empty());
    sounds.Event(GameEvent::End);
    ASSERT_EQ(played.size(), 2u);
    EXPECT_TRUE(played[0].Pcm.empty());
    EXPECT_EQ(played[1].On, Voice::Event);
}

TEST_F(GameSoundsTest, EatingOnTheEdgeHeadingOffItWarnsBeforeTheEnd) {
    // The blob in the top row, in the head's column: the 20th step up eats it.
    game.TheBlob.X = game.TheWorm.X;
    game.TheBlob.Y = 0;
    for (int i = 0; i < 19; ++i) {
        ASSERT_FALSE(Tick().Ate);
    }
    played.clear();
    ASSERT_TRUE(Tick().Ate);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_NEAR(DominantFrequency(Slice(played[0].Pcm, 0, 25)), Cues::MealFrequency, 10);
    EXPECT_TRUE(Warns(played[0].Pcm));
    ASSERT_TRUE(Tick().Died());
}

} // namespace
