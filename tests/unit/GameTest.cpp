#include "game/Game.h"
#include "game/NextRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Whole games from a fresh start of the random sequence, as the program plays them.
class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetRandomForTesting();
        game.NewGame();
    }

    // Turns the worm (as a key press would) and plays `ticks` completed ticks.
    TickReport Play(std::uint16_t key, int ticks) {
        game.KeyDown(key);
        TickReport report{};
        for (int i = 0; i < ticks; ++i) {
            report = game.Tick();
            EXPECT_FALSE(report.Died()) << "tick " << i + 1 << " of " << ticks;
            if (report.Died()) {
                break;
            }
            outcomes.push_back(report.Outcome);
            game.CompleteTick();
        }
        return report;
    }

    // From a fresh start the first blob lies at (80, 40): 12 ticks up, then 4 left, eat it.
    void PlayToFirstMeal() {
        Play(VK_UP, 12);
        Play(VK_LEFT, 4);
    }

    Game game;
    std::vector<TickOutcome> outcomes;
};

TEST_F(GameTest, FirstBlobOfARunLiesAt80By40Worth90) {
    EXPECT_EQ(game.TheBlob.X, 80);
    EXPECT_EQ(game.TheBlob.Y, 40);
    EXPECT_EQ(game.TheBlob.Value, 90);
    EXPECT_EQ(game.Score, 0);
    EXPECT_EQ(game.TheWorm.Length(), 1);
    EXPECT_TRUE(game.DrawAll);
}

TEST_F(GameTest, ShortestPathToTheFirstBlobScores74AndGrowsSixSquares) {
    PlayToFirstMeal();
    ASSERT_EQ(outcomes.size(), 16U);
    // The blob loses a point in every tick, the meal's own included, before it is eaten.
    EXPECT_EQ(game.Score, 74);
    EXPECT_EQ(outcomes.back(), TickOutcome::Ate);
    EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), TickOutcome::Moved), 15);
    EXPECT_EQ(game.TheWorm.Length(), 7);
    // The second blob, with the next three numbers, at its first value.
    EXPECT_EQ(game.TheBlob.X, 30);
    EXPECT_EQ(game.TheBlob.Y, 20);
    EXPECT_EQ(game.TheBlob.Value, 108);
}

TEST_F(GameTest, SecondBlobAddsItsLoweredValue) {
    PlayToFirstMeal();
    Play(VK_LEFT, 10);
    const TickReport meal = Play(VK_UP, 4);
    EXPECT_EQ(meal.Outcome, TickOutcome::Ate);
    EXPECT_EQ(game.Score, 74 + 108 - 14);
    EXPECT_EQ(game.TheWorm.Length(), 13);
    EXPECT_EQ(game.TheBlob.X, 10);
    EXPECT_EQ(game.TheBlob.Y, 30);
    EXPECT_EQ(game.TheBlob.Value, 141);
}

// DrawAll asks the board's black paint for the whole worm and the blob: New Game, a meal and
// Continue set it, and only a completed tick, its paint done, clears it.
TEST_F(GameTest, DrawAllHoldsFromNewGameAMealOrContinueUntilATickCompletes) {
    EXPECT_TRUE(game.DrawAll);
    EXPECT_EQ(game.Tick().Outcome, TickOutcome::Moved);
    EXPECT_TRUE(game.DrawAll);
    game.CompleteTick();
    EXPECT_FALSE(game.DrawAll);

    Play(VK_UP, 11);
    Play(VK_LEFT, 3);
    EXPECT_FALSE(game.DrawAll);
    const TickReport meal = game.Tick();
    EXPECT_EQ(meal.Outcome, TickOutcome::Ate);
    EXPECT_TRUE(game.DrawAll);
    game.CompleteTick();
    Play(VK_LEFT, 1);
    EXPECT_FALSE(game.DrawAll);

    game.Continue();
    EXPECT_TRUE(game.DrawAll);
}

TEST_F(GameTest, WallEndsTheGameAndKeepsScoreAndFlags) {
    PlayToFirstMeal();
    // Heading left from x 80 the 16th step is the last inside the board.
    Play(VK_LEFT, 16);
    game.KeyDown(VK_OTHER); // spends the tick's turn
    game.KeyDown(VK_DOWN);
    const TickReport wall = game.Tick();
    EXPECT_EQ(wall.Outcome, TickOutcome::DiedAtWall);
    EXPECT_EQ(game.TheWorm.X, -5);
    EXPECT_EQ(game.Score, 74);
    EXPECT_TRUE(game.KeyTaken);
}

TEST_F(GameTest, SelfHitEndsTheGameAfterCountingTheTick) {
    PlayToFirstMeal();
    Play(VK_LEFT, 6); // every grown square is on the board now
    Play(VK_DOWN, 1);
    Play(VK_RIGHT, 1);
    game.KeyDown(VK_UP);
    const TickReport hit = game.Tick();
    EXPECT_EQ(hit.Outcome, TickOutcome::DiedOnItself);
    EXPECT_FALSE(hit.Ate);
    EXPECT_EQ(game.TheWorm.Length(), 7);
    EXPECT_TRUE(game.KeyTaken);
}

TEST_F(GameTest, BlobWorthNothingGivesNoPointsButGrowsAndIsReplaced) {
    game.TheBlob = Blob(100, 95, 5, 0);
    const TickReport meal = Play(VK_UP, 1);
    EXPECT_EQ(meal.Outcome, TickOutcome::Ate);
    EXPECT_TRUE(meal.Ate);
    EXPECT_EQ(game.Score, 0);
    EXPECT_EQ(game.TheWorm.Length(), 7);
    EXPECT_TRUE(game.TheBlob.X != 100 || game.TheBlob.Y != 95);
}

TEST_F(GameTest, KeyGateTakesOneKeyPerCompletedTick) {
    game.KeyDown(VK_LEFT);
    game.KeyDown(VK_RIGHT);
    EXPECT_EQ(game.TheWorm.Direction, DirLeft);
    game.Tick();
    game.CompleteTick();
    game.KeyDown(VK_DOWN);
    EXPECT_EQ(game.TheWorm.Direction, DirDown);
}

// The gate is the tick's alone: neither New Game nor a death opens it, so a key pressed before
// either still spends the next game's first turn.
TEST_F(GameTest, KeyGateStaysShutAcrossADeathAndNewGame) {
    game.KeyDown(VK_RIGHT);
    while (!game.Tick().Died()) {
        game.CompleteTick();
        game.KeyDown(VK_RIGHT);
    }
    ASSERT_TRUE(game.KeyTaken);
    game.NewGame();
    EXPECT_TRUE(game.KeyTaken);
    game.KeyDown(VK_LEFT);
    EXPECT_EQ(game.TheWorm.Direction, DirUp);
    Play(VK_LEFT, 1);
    game.KeyDown(VK_LEFT);
    EXPECT_EQ(game.TheWorm.Direction, DirLeft);
}

TEST_F(GameTest, NewGameAfterALongGameStartsAfresh) {
    PlayToFirstMeal();
    Play(VK_LEFT, 3);
    game.NewGame();
    EXPECT_EQ(game.Score, 0);
    EXPECT_EQ(game.TheWorm.Length(), 1);
    EXPECT_EQ(game.TheWorm.X, 100);
    EXPECT_EQ(game.TheWorm.Y, 100);
    EXPECT_EQ(game.TheWorm.Direction, DirUp);
    EXPECT_TRUE(game.DrawAll);
    EXPECT_GE(game.TheBlob.Value, 50);
}

// Eaten on the top row heading up, the blob grows the worm, whose first square enters the board
// in the very tick that the head leaves it: the dying worm covers exactly one square, and New
// Game must free it like any other, or no later blob could ever lie there.
TEST(GameEnds, NewGameFreesTheOneSquareOfAWormThatDiedRightAfterEating) {
    // Draws: column, row, value for each blob; the next game's first draw is the square the
    // worm last covered, and the draw after it a square elsewhere.
    const std::vector<std::int32_t> draws{20, 0, 60, 0, 29, 60, 20, 0, 60, 5, 5, 60};
    Game game([&draws, next = std::size_t{0}]() mutable { return draws[next++ % draws.size()]; });
    game.NewGame();
    ASSERT_EQ(game.TheBlob.X, 100);
    ASSERT_EQ(game.TheBlob.Y, 0);
    for (int tick = 0; tick < 19; ++tick) {
        ASSERT_EQ(game.Tick().Outcome, TickOutcome::Moved);
        game.CompleteTick();
    }
    ASSERT_EQ(game.Tick().Outcome, TickOutcome::Ate);
    game.CompleteTick();
    ASSERT_EQ(game.Tick().Outcome, TickOutcome::DiedAtWall);

    game.NewGame();
    EXPECT_EQ(game.TheBlob.X, 100);
    EXPECT_EQ(game.TheBlob.Y, 0);
}

// best  the table's best score; tick  the first tick of the 74-point game that beats it (0: none)
struct RecordCase {
    const char* name;
    std::int32_t best;
    int tick;
};

class GameRecordTest : public GameTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(GameRecordTest, RecordIsBeatenOnlyAboveTheBest) {
    int beaten = 0;
    for (int tick = 1; tick <= 16 && beaten == 0; ++tick) {
        Play(tick <= 12 ? VK_UP : VK_LEFT, 1);
        if (Rules::BeatsRecord(game.Score, GetParam().best)) {
            beaten = tick;
        }
    }
    EXPECT_EQ(beaten, GetParam().tick);
}

INSTANTIATE_TEST_SUITE_P(Ties, GameRecordTest,
                         ::testing::Values(
                             // name             best  tick
                             RecordCase{"emptyTable", 0, 16}, RecordCase{"justBelow", 73, 16},
                             RecordCase{"tie", 74, 0}, RecordCase{"above", 200, 0}),
                         [](const auto& info) { return info.param.name; });

} // namespace
