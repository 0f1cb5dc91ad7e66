#include "game/WormHead.h"
#include "game/Blob.h"
#include "game/Game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <new>
#include <ostream>
#include <random>
#include <utility>
#include <vector>

namespace {

using Position = std::pair<std::int32_t, std::int32_t>;

std::vector<Position> PositionsOf(const WormHead& worm) {
    const std::int32_t n = worm.Length();
    const std::unique_ptr<std::int32_t[][2]> raw(new std::int32_t[n][2]);
    worm.GetPositions(raw.get());
    std::vector<Position> positions;
    for (std::int32_t i = 0; i < n; ++i) {
        positions.emplace_back(raw[i][0], raw[i][1]);
    }
    return positions;
}

} // namespace

TEST(PlayfieldObjects, ConstructorsStoreTheirArguments) {
    const ViewObject object;
    EXPECT_EQ(object.X, 0);
    EXPECT_EQ(object.Size, 0);
    const Worm square;
    EXPECT_EQ(square.Size, 5);
    EXPECT_EQ(square.Prev, nullptr);
    EXPECT_EQ(square.Next, nullptr);
    const Blob blob(-5, 7, 0, -1); // stored unchanged, without validation
    EXPECT_EQ(blob.X, -5);
    EXPECT_EQ(blob.Y, 7);
    EXPECT_EQ(blob.Size, 0);
    EXPECT_EQ(blob.Value, -1);
}

TEST(WormHead, FreshWormIsTheHeadAlone) {
    const WormHead worm(DirUp, 100, 100, 5);
    EXPECT_EQ(worm.Length(), 1);
    EXPECT_EQ(PositionsOf(worm), (std::vector<Position>{{100, 100}}));
    EXPECT_FALSE(worm.HitsItself());
    EXPECT_FALSE(worm.Covers(100, 100));
}

struct ConstructorCase {
    const char* name;
    std::int32_t direction, x, y, size;
    std::int32_t wantDirection, wantX, wantY, wantSize;
    friend std::ostream& operator<<(std::ostream& out, const ConstructorCase& c) {
        return out << c.name;
    }
};

class WormHeadConstructor : public testing::TestWithParam<ConstructorCase> {};

TEST_P(WormHeadConstructor, ReplacesBadArgumentsWithSafeValues) {
    const ConstructorCase& c = GetParam();
    const WormHead worm(c.direction, c.x, c.y, c.size);
    EXPECT_EQ(worm.Direction, c.wantDirection);
    EXPECT_EQ(worm.StartDirection, c.wantDirection);
    EXPECT_EQ(worm.X, c.wantX);
    EXPECT_EQ(worm.StartX, c.wantX);
    EXPECT_EQ(worm.Y, c.wantY);
    EXPECT_EQ(worm.StartY, c.wantY);
    EXPECT_EQ(worm.Size, c.wantSize);
    EXPECT_EQ(worm.Prev, nullptr);
    EXPECT_EQ(worm.Next, nullptr);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, WormHeadConstructor, testing::Values(
    //              name           dir     x     y  size    dir     x     y  size
    ConstructorCase{"allBad",        7,   -3,   20,   0,      0,    0,   20,   1},
    ConstructorCase{"valid",         3,   10,   20,   5,      3,   10,   20,   5},
    ConstructorCase{"negativeAll",  -1,    0,   -1,  -9,      0,    0,    0,   1},
    ConstructorCase{"noUpperBound",  2, 9999, 9999,   1,      2, 9999, 9999,   1}
), [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(WormHead, SetDirectionAcceptsOnlyZeroToThree) {
    WormHead worm(DirRight, 100, 100, 5);
    EXPECT_FALSE(worm.SetDirection(4));
    EXPECT_FALSE(worm.SetDirection(-1));
    EXPECT_EQ(worm.GetDirection(), DirRight);
    EXPECT_TRUE(worm.SetDirection(3));
    EXPECT_EQ(worm.GetDirection(), DirLeft);
}

TEST(WormHead, MoveStepsTheHeadBySizeInItsDirection) {
    const std::pair<std::int32_t, Position> steps[] = {
        {DirUp, {100, 95}}, {DirRight, {105, 100}}, {DirDown, {100, 105}}, {DirLeft, {95, 100}}};
    for (const auto& [direction, expected] : steps) {
        WormHead worm(direction, 100, 100, 5);
        worm.Move();
        EXPECT_EQ(PositionsOf(worm), std::vector<Position>{expected}) << "direction " << direction;
    }
}

TEST(WormHead, GrownSquaresWaitParkedAndEnterOnePerStep) {
    WormHead worm(DirUp, 100, 100, 5);
    for (int i = 0; i < 6; ++i) {
        worm.Grow();
    }
    EXPECT_EQ(worm.Length(), 7);
    const Position parked{5000, 5000};
    EXPECT_EQ(PositionsOf(worm),
              (std::vector<Position>{{100, 100}, parked, parked, parked, parked, parked, parked}));
    EXPECT_EQ(worm.Next->Size, 5);

    worm.Move();
    EXPECT_EQ(
        PositionsOf(worm),
        (std::vector<Position>{{100, 95}, {100, 100}, parked, parked, parked, parked, parked}));
    for (int i = 0; i < 5; ++i) {
        worm.Move();
    }
    EXPECT_EQ(PositionsOf(worm),
              (std::vector<Position>{
                  {100, 70}, {100, 75}, {100, 80}, {100, 85}, {100, 90}, {100, 95}, {100, 100}}));
    EXPECT_FALSE(worm.HitsItself());
    EXPECT_TRUE(worm.Covers(100, 100));
    EXPECT_FALSE(worm.Covers(100, 70)); // the head's own square is not examined

    // Turning back onto its own body kills.
    worm.SetDirection(DirDown);
    worm.Move();
    EXPECT_EQ(PositionsOf(worm).front(), (Position{100, 75}));
    EXPECT_TRUE(worm.HitsItself());
}

// Each step must leave every square where its neighbour toward the head stood, at any length and
// however growth and turns interleave, with the links whole both ways and the tail at the end.
TEST(WormHead, LongWalksKeepEverySquareOnItsNeighboursPlace) {
    WormHead worm(DirRight, 0, 75, 5);
    std::vector<Position> expected{{0, 75}};
    const Position parked{5000, 5000};
    for (int step = 0; step < 400; ++step) {
        if (step % 37 == 0) {
            for (int i = 0; i < 6; ++i) {
                worm.Grow();
                expected.push_back(parked);
            }
        }
        const std::int32_t direction = step / 20 % 4; // squares, crossing the body now and then
        worm.SetDirection(direction);
        worm.Move();
        for (std::size_t i = expected.size() - 1; i > 0; --i) {
            expected[i] = expected[i - 1];
        }
        const std::int32_t dx[] = {0, 5, 0, -5};
        const std::int32_t dy[] = {-5, 0, 5, 0};
        expected[0] = {expected[0].first + dx[direction], expected[0].second + dy[direction]};
        ASSERT_EQ(PositionsOf(worm), expected) << "after step " << step;
    }
    const Worm* square = &worm;
    for (; square->Next != nullptr; square = square->Next) {
        ASSERT_EQ(square->Next->Prev, square);
    }
    EXPECT_EQ(worm.Tail(), square);
    EXPECT_EQ(worm.Prev, nullptr);
}

TEST(WormHead, ChainLinksBothWays) {
    WormHead worm(DirUp, 100, 100, 5);
    worm.Grow();
    worm.Grow();
    ASSERT_NE(worm.Next, nullptr);
    ASSERT_NE(worm.Next->Next, nullptr);
    EXPECT_EQ(worm.Prev, nullptr);
    EXPECT_EQ(worm.Next->Prev, &worm);
    EXPECT_EQ(worm.Next->Next->Prev, worm.Next);
    EXPECT_EQ(worm.Next->Next->Next, nullptr);
    EXPECT_EQ(worm.Tail(), worm.Next->Next);
}

TEST(WormHead, ResetReturnsToTheStartWithTheBodyReleased) {
    WormHead worm(DirRight, 40, 60, 5);
    for (int i = 0; i < 10; ++i) {
        worm.Grow();
        worm.Move();
    }
    worm.SetDirection(DirDown);
    worm.Reset();
    EXPECT_EQ(worm.Length(), 1);
    EXPECT_EQ(worm.Next, nullptr);
    EXPECT_EQ(worm.Prev, nullptr);
    EXPECT_EQ(PositionsOf(worm), (std::vector<Position>{{40, 60}}));
    EXPECT_EQ(worm.Direction, DirRight);
    EXPECT_EQ(worm.Size, 5);
    EXPECT_EQ(worm.Tail(), &worm);
    worm.Grow(); // grows from the head again, not from a released square
    EXPECT_EQ(worm.Next, worm.Tail());
    EXPECT_EQ(worm.Length(), 2);
}

// A worm laid out by hand, as the tests and the benchmarks lay one, is a worm like any other: a
// square put somewhere else no longer covers where it lay, and the head covers nothing.
TEST(WormHead, SquaresPlacedByHandCoverOnlyWhereTheyLie) {
    WormHead worm(DirUp, 100, 100, 5);
    worm.Grow();
    worm.Grow();
    worm.Place(*worm.Next, 0, 0);
    worm.Place(*worm.Next->Next, 5, 0);
    worm.Place(*worm.Next, 10, 0);
    worm.Place(worm, 0, 0);
    EXPECT_EQ(PositionsOf(worm), (std::vector<Position>{{0, 0}, {10, 0}, {5, 0}}));
    EXPECT_FALSE(worm.Covers(0, 0));
    EXPECT_TRUE(worm.Covers(5, 0));
    EXPECT_TRUE(worm.Covers(10, 0));
    EXPECT_EQ(worm.CoveredSquares(), 2);
    EXPECT_FALSE(worm.HitsItself());
}

namespace {

// Lets the next `allowed` global allocations succeed and makes the one after throw.
int allocationsLeft = -1;

void* Allocate(std::size_t size) {
    if (allocationsLeft == 0) {
        allocationsLeft = -1;
        throw std::bad_alloc();
    }
    if (allocationsLeft > 0) {
        --allocationsLeft;
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

void* AllocateOrNull(std::size_t size) noexcept {
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace

// Every form is replaced, the nothrow ones that GoogleTest uses too, so that whatever any of them
// allocates one of them frees: malloc paired with free. Inlined into their callers, GCC would
// see a delete given what malloc returned, or free given what operator new returned, and warn.
[[gnu::noinline]] void* operator new(std::size_t size) {
    return Allocate(size);
}
[[gnu::noinline]] void* operator new[](std::size_t size) {
    return Allocate(size);
}
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return AllocateOrNull(size);
}
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return AllocateOrNull(size);
}
[[gnu::noinline]] void operator delete(void* memory) noexcept {
    std::free(memory);
}
[[gnu::noinline]] void operator delete[](void* memory) noexcept {
    std::free(memory);
}
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
[[gnu::noinline]] void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
[[gnu::noinline]] void operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
[[gnu::noinline]] void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}

TEST(WormHead, GrowThatCannotAllocateLeavesTheChainIntact) {
    WormHead worm(DirUp, 100, 100, 5);
    worm.Grow();
    worm.Move();
    // Squares come in blocks: grow until the next one has to be allocated, which fails.
    allocationsLeft = 0;
    std::int32_t grown = 0;
    EXPECT_THROW(
        while (grown < 100000) {
            worm.Grow();
            ++grown;
        },
        std::bad_alloc);
    allocationsLeft = -1;
    ASSERT_LT(grown, 100000) << "no allocation was ever made";
    EXPECT_EQ(worm.Length(), 2 + grown);
    std::int32_t linked = 1;
    for (const Worm* square = &worm; square->Next != nullptr; square = square->Next) {
        EXPECT_EQ(square->Next->Prev, square);
        ++linked;
    }
    EXPECT_EQ(linked, worm.Length());
    EXPECT_EQ(worm.Tail()->Next, nullptr);
    EXPECT_EQ(PositionsOf(worm).front(), (Position{100, 95}));
    EXPECT_EQ(PositionsOf(worm)[1], (Position{100, 100}));
}

namespace {

constexpr std::array<std::uint16_t, 4> Arrows = {VK_UP, VK_RIGHT, VK_DOWN, VK_LEFT};

// Where the head lands when it steps in `direction`.
Position Ahead(const WormHead& worm, std::int32_t direction) {
    constexpr std::int32_t dx[] = {0, 1, 0, -1};
    constexpr std::int32_t dy[] = {-1, 0, 1, 0};
    return {worm.X + dx[direction] * worm.Size, worm.Y + dy[direction] * worm.Size};
}

// What the chain itself says lies where: body squares on each board square, and whether any
// lies on `place`, counted by walking every square.
struct ChainCount {
    std::array<int, BoardCells * BoardCells> onSquare{};
    int covered = 0;

    explicit ChainCount(const WormHead& worm) {
        for (const Worm* square = worm.Next; square != nullptr; square = square->Next) {
            if (square->X >= 0 && square->X < BoardSide && square->Y >= 0 &&
                square->Y < BoardSide) {
                if (onSquare[(square->Y / SquareSide) * BoardCells + square->X / SquareSide]++ ==
                    0) {
                    ++covered;
                }
            }
        }
    }
    static bool Covers(const WormHead& worm, Position place) {
        for (const Worm* square = worm.Next; square != nullptr; square = square->Next) {
            if (square->X == place.first && square->Y == place.second) {
                return true;
            }
        }
        return false;
    }
};

} // namespace

// The worm's occupancy against its chain after every tick of a long game: mostly turns that
// keep it alive, with meals laid in its way so that it grows, squares parked by the growth, a
// blind arrow now and then, and deaths at the wall and on itself, each followed by a new game.
TEST(WormHead, OccupancyAgreesWithTheChainSquareForSquareOverALongGame) {
    std::mt19937 random(26);
    Game game([&random] { return static_cast<std::int32_t>(random() % 30000); });
    game.NewGame();
    WormHead& worm = game.TheWorm;
    int wallDeaths = 0;
    int selfHits = 0;
    int meals = 0;
    std::int32_t longest = 1;
    bool sawParked = false;
    for (int tick = 0; tick < 20000; ++tick) {
        const ChainCount before(worm);
        std::vector<std::int32_t> safe;
        for (std::int32_t direction = DirUp; direction <= DirLeft; ++direction) {
            const Position next = Ahead(worm, direction);
            if (next.first >= 0 && next.first < BoardSide && next.second >= 0 &&
                next.second < BoardSide &&
                before.onSquare[(next.second / SquareSide) * BoardCells +
                                next.first / SquareSide] == 0) {
                safe.push_back(direction);
            }
        }
        std::int32_t direction = worm.Direction;
        if (random() % 200 == 0 || safe.empty()) {
            direction = static_cast<std::int32_t>(random() % 4);
        } else if (random() % 12 == 0 || !std::count(safe.begin(), safe.end(), direction)) {
            direction = safe[random() % safe.size()];
        }
        game.KeyDown(Arrows[direction]);
        if (random() % 5 == 0) {
            const Position next = Ahead(worm, worm.Direction);
            game.TheBlob.X = next.first;
            game.TheBlob.Y = next.second;
        }

        const TickReport report = game.Tick();

        const ChainCount after(worm);
        ASSERT_EQ(worm.CoveredSquares(), after.covered) << "tick " << tick;
        for (std::int32_t y = 0; y < BoardSide; y += SquareSide) {
            for (std::int32_t x = 0; x < BoardSide; x += SquareSide) {
                ASSERT_EQ(worm.Covers(x, y),
                          after.onSquare[(y / SquareSide) * BoardCells + x / SquareSide] > 0)
                    << "tick " << tick << " at " << x << ", " << y;
            }
        }
        const Position parked{ParkingPosition, ParkingPosition};
        ASSERT_EQ(worm.Covers(parked.first, parked.second), ChainCount::Covers(worm, parked))
            << "tick " << tick;
        ASSERT_EQ(worm.HitsItself(), ChainCount::Covers(worm, {worm.X, worm.Y})) << "tick " << tick;
        sawParked = sawParked || ChainCount::Covers(worm, parked);
        longest = std::max(longest, worm.Length());
        meals += report.Ate ? 1 : 0;
        if (report.Died()) {
            ++(report.Outcome == TickOutcome::DiedAtWall ? wallDeaths : selfHits);
            game.NewGame();
            ASSERT_EQ(worm.CoveredSquares(), 0);
            ASSERT_FALSE(worm.Covers(parked.first, parked.second));
        }
        game.CompleteTick();
    }
    // The game went where the test means it to go.
    EXPECT_GT(wallDeaths, 0);
    EXPECT_GT(selfHits, 0);
    EXPECT_GT(meals, 100);
    EXPECT_GE(longest, 300);
    EXPECT_TRUE(sawParked);
}
