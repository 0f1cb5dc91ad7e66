/*
 * Checks the rules of a worm-and-blob game one at a time: walls, steering, meals, the record and
 * where a new blob lands. Worms and blobs are built at known places and handed to Rules, and its
 * answers or its changes to them are compared with expected values. The blob tests pass in the
 * source of numbers: a fixed script where the exact draws matter, or NextRandom, whose state
 * outlives a test and so is reset first. LayBody and BoardSquares together cover chosen squares,
 * up to the whole board.
 */
#include "game/Rules.h"
#include "game/NextRandom.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// With squares 5 wide this makes 30 columns and 30 rows, 900 squares in all.
constexpr BoardSize Board{150, 150};

// Hands out a fixed list of numbers and counts how many were drawn. A draw past the end throws,
// which ends the test at once: a loop that keeps drawing would otherwise run for ever.
class ScriptedRandom {
public:
    explicit ScriptedRandom(std::vector<std::int32_t> numbers) : numbers_(std::move(numbers)) {}

    // The returned function points back to this object, so the object must outlive it; draws made
    // through it show up in Drawn().
    RandomSource Source() {
        return [this] {
            if (drawn_ >= numbers_.size()) {
                throw std::out_of_range("drew more numbers than the script holds");
            }
            return numbers_[drawn_++];
        };
    }
    std::size_t Drawn() const { return drawn_; }

private:
    std::vector<std::int32_t> numbers_;
    std::size_t drawn_ = 0;
};

using Square = std::pair<std::int32_t, std::int32_t>;

// A worm whose body squares, after the head, lie on `squares` in order.
void LayBody(WormHead& worm, const std::vector<Square>& squares) {
    // The whole chain is grown first, so the walk below finds a square for each entry. The worm
    // must come without a body: otherwise the walk would start on its older squares and leave the
    // last ones unplaced.
    for (std::size_t i = 0; i < squares.size(); ++i) {
        worm.Grow();
    }
    Worm* square = worm.Next;
    for (const auto& [x, y] : squares) {
        worm.Place(*square, x, y);
        square = square->Next;
    }
}

// Every square of the board, row by row, but `left` when it is given.
std::vector<Square> BoardSquares(std::optional<Square> left = std::nullopt) {
    std::vector<Square> squares;
    for (std::int32_t y = 0; y < Board.Height; y += 5) {
        for (std::int32_t x = 0; x < Board.Width; x += 5) {
            // An empty optional is unequal to every square, so without `left` nothing is skipped.
            if (Square{x, y} != left) {
                squares.emplace_back(x, y);
            }
        }
    }
    return squares;
}

} // namespace

struct WallCase {
    const char* name;
    std::int32_t x, y;
    bool leaves;
    friend std::ostream& operator<<(std::ostream& out, const WallCase& c) { return out << c.name; }
};

class Walls : public testing::TestWithParam<WallCase> {};

TEST_P(Walls, TheHeadMustLieWhollyOnTheBoard) {
    const WallCase& c = GetParam();
    WormHead worm(DirUp, 0, 0, 5);
    worm.X = c.x;
    worm.Y = c.y;
    // The head is 5 wide: at 145 it ends at 150, still on the board, while at 148 it would end at
    // 153.
    EXPECT_EQ(Rules::LeavesBoard(worm, Board), c.leaves);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, Walls, testing::Values(
    //       name                 x     y  leaves
    WallCase{"topLeftCorner",     0,    0, false},
    WallCase{"bottomRightCorner", 145, 145, false},
    WallCase{"pastTheRightEdge",  150, 100, true},
    WallCase{"pastTheLeftEdge",   -5,  100, true},
    WallCase{"pastTheBottomEdge", 100, 150, true},
    WallCase{"pastTheTopEdge",    100, -5,  true},
    WallCase{"halfOverTheEdge",   148, 100, true}
), [](const auto& info) { return std::string(info.param.name); });
// clang-format on

struct KeysCase {
    const char* name;
    std::vector<std::uint16_t> keys; // pressed in this order within one tick
    std::int32_t direction;          // the worm's heading afterwards, starting up
    friend std::ostream& operator<<(std::ostream& out, const KeysCase& c) { return out << c.name; }
};

class Steering : public testing::TestWithParam<KeysCase> {};

TEST_P(Steering, OnlyTheFirstKeyOfATickCounts) {
    const KeysCase& c = GetParam();
    WormHead worm(DirUp, 100, 100, 5);
    // One flag serves all keys of the case, as within a single tick: the first key sets it and
    // later keys then do nothing.
    bool keyTaken = false;
    for (const std::uint16_t key : c.keys) {
        Rules::SteerOnce(worm, key, keyTaken);
    }
    EXPECT_EQ(worm.Direction, c.direction);
    EXPECT_EQ(keyTaken, !c.keys.empty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, Steering, testing::Values(
    //       name                          keys                    heading
    KeysCase{"noKey",                      {},                     DirUp},
    KeysCase{"leftTurnsLeft",              {VK_LEFT},              DirLeft},
    KeysCase{"rightTurnsRight",            {VK_RIGHT},             DirRight},
    KeysCase{"theOppositeArrowIsAccepted", {VK_DOWN},              DirDown},
    KeysCase{"upKeepsUp",                  {VK_UP},                DirUp},
    KeysCase{"aSecondArrowDoesNothing",    {VK_LEFT, VK_RIGHT},    DirLeft},
    KeysCase{"aNonArrowSpendsTheTurn",     {VK_OTHER, VK_LEFT},         DirUp}
), [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(Steering, AClearedGateTakesTheNextKey) {
    WormHead worm(DirUp, 100, 100, 5);
    bool keyTaken = true;
    Rules::SteerOnce(worm, VK_LEFT, keyTaken);
    EXPECT_EQ(worm.Direction, DirUp);
    // SteerOnce does not reopen the gate itself, so its caller has to clear the flag before
    // another key can count.
    keyTaken = false;
    Rules::SteerOnce(worm, VK_LEFT, keyTaken);
    EXPECT_EQ(worm.Direction, DirLeft);
}

TEST(Meal, TheValueFallsToZeroAndStaysThere) {
    Blob blob(0, 0, 5, 2);
    for (const std::int32_t expected : {1, 0, 0}) {
        Rules::LowerValue(blob);
        EXPECT_EQ(blob.Value, expected);
    }
}

TEST(Meal, TheHeadEatsOnlyOnTheBlobsOwnSquare) {
    const WormHead worm(DirUp, 80, 40, 5);
    // A blob worth 0 can still be eaten. The two blobs below are each one square off along one
    // axis, so both coordinates must match.
    EXPECT_TRUE(Rules::Eats(worm, Blob(80, 40, 5, 0)));
    EXPECT_FALSE(Rules::Eats(worm, Blob(80, 45, 5, 90)));
    EXPECT_FALSE(Rules::Eats(worm, Blob(85, 40, 5, 90)));
}

TEST(Meal, GrowsTheWormBySixSquares) {
    WormHead worm(DirUp, 100, 100, 5);
    Rules::GrowAfterMeal(worm);
    // The head counts towards the length: 1 + 6 = 7, then 7 + 6 = 13.
    EXPECT_EQ(worm.Length(), 7);
    Rules::GrowAfterMeal(worm);
    EXPECT_EQ(worm.Length(), 13);
}

TEST(Record, IsBeatenOnlyByAScoreAboveTheBest) {
    EXPECT_FALSE(Rules::BeatsRecord(74, 74));
    EXPECT_TRUE(Rules::BeatsRecord(75, 74));
    EXPECT_FALSE(Rules::BeatsRecord(0, 0));
    EXPECT_TRUE(Rules::BeatsRecord(1, 0)); // an empty table's best is 0
}

TEST(PlaceBlob, TheFirstBlobOfARunLiesAt80By40Worth90) {
    ResetRandomForTesting();
    const WormHead worm(DirUp, 100, 100, 5);
    Blob blob(0, 0, 5, 0);
    Rules::PlaceBlob(blob, worm, Board, NextRandom);
    // The draws are 346, 13854878 and 1621890440. Column 346 % 30 = 16 lies at 16 * 5 = 80, row
    // 13854878 % 30 = 8 lies at 40, and the value is 50 + 1621890440 % 100 = 90.
    EXPECT_EQ(blob.X, 80);
    EXPECT_EQ(blob.Y, 40);
    EXPECT_EQ(blob.Value, 90);
}

TEST(PlaceBlob, ACoveredSquareIsDrawnAgainColumnAndRow) {
    WormHead worm(DirUp, 100, 100, 5);
    LayBody(worm, {{0, 0}, {15, 0}});
    Blob blob(0, 0, 5, 0);
    // column, row (0,0 covered); column, row (3,0 covered); column, row; value
    ScriptedRandom random({30, 60, 3, 0, 33, 64, 207});
    Rules::PlaceBlob(blob, worm, Board, random.Source());
    // Three column and row pairs plus one value: the value is drawn only once a free square is
    // found.
    EXPECT_EQ(random.Drawn(), 7U);
    // 33 % 30 = 3 and 64 % 30 = 4 give 15 and 20; the value is 50 + 207 % 100 = 57.
    EXPECT_EQ(blob.X, 15);
    EXPECT_EQ(blob.Y, 20);
    EXPECT_EQ(blob.Value, 57);
}

TEST(PlaceBlob, TheHeadsOwnSquareIsAFreeSquare) {
    const WormHead worm(DirUp, 50, 50, 5);
    Blob blob(0, 0, 5, 0);
    // Column and row 10 are the head's square at 50,50. Were it refused, the script would run out
    // and throw; 99 gives the highest value, 50 + 99 = 149.
    ScriptedRandom random({10, 10, 99});
    Rules::PlaceBlob(blob, worm, Board, random.Source());
    EXPECT_EQ(blob.X, 50);
    EXPECT_EQ(blob.Y, 50);
    EXPECT_EQ(blob.Value, 149);
}

TEST(PlaceBlob, ParkedSquaresCoverNothing) {
    WormHead worm(DirUp, 100, 100, 5);
    Rules::GrowAfterMeal(worm);
    EXPECT_TRUE(Rules::AnySquareFree(worm, Board, 5));
    // As many body squares as the board has, one of them parked: a square is still free.
    WormHead full(DirUp, 0, 0, 5);
    // 899 placed squares and the parked one below make 900, so comparing the body's length with
    // the board's size would wrongly report it full.
    LayBody(full, BoardSquares(Square{145, 145}));
    full.Grow();
    EXPECT_TRUE(Rules::AnySquareFree(full, Board, 5));
}

TEST(PlaceBlob, ABodyOnEverySquareLeavesTheBlobAndDrawsNothing) {
    WormHead worm(DirUp, 0, 0, 5);
    LayBody(worm, BoardSquares());
    EXPECT_FALSE(Rules::AnySquareFree(worm, Board, 5));

    Blob blob(80, 40, 5, 12);
    // With an empty script the first draw would throw, so PlaceBlob has to find the board full
    // before it asks for a number.
    ScriptedRandom random({});
    Rules::PlaceBlob(blob, worm, Board, random.Source());
    EXPECT_EQ(random.Drawn(), 0U);
    EXPECT_EQ(blob.X, 80);
    EXPECT_EQ(blob.Y, 40);
    EXPECT_EQ(blob.Value, 12);
}

TEST(PlaceBlob, OneFreeSquareIsFound) {
    WormHead worm(DirUp, 0, 0, 5);
    LayBody(worm, BoardSquares(Square{145, 145}));
    Blob blob(0, 0, 5, 0);
    ResetRandomForTesting();
    // Only column 29 with row 29 is accepted, one pair in 900, so the draws repeat until it comes
    // up.
    Rules::PlaceBlob(blob, worm, Board, NextRandom);
    EXPECT_EQ(blob.X, 145);
    EXPECT_EQ(blob.Y, 145);
}
