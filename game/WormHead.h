#pragma once

#include "game/Board.h"
#include "game/Worm.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Headings, clockwise from up.
constexpr std::int32_t DirUp = 0;
constexpr std::int32_t DirRight = 1;
constexpr std::int32_t DirDown = 2;
constexpr std::int32_t DirLeft = 3;

// Where a square appended by Grow waits, far outside any board, until the chain's step brings it
// in.
constexpr std::int32_t ParkingPosition = 5000;

// The head square and the handle of the whole worm; it owns the chain of body squares behind it.
class WormHead : public Worm {
public:
    WormHead(std::int32_t direction, std::int32_t x, std::int32_t y, std::int32_t size);
    WormHead(const WormHead&) = delete;
    WormHead& operator=(const WormHead&) = delete;
    ~WormHead();

    static bool IsValidDirection(std::int32_t d);
    bool SetDirection(std::int32_t d);
    std::int32_t GetDirection() const;

    void Move();
    void Reset();
    void Grow();
    std::int32_t Length() const;
    // The last square: the head itself while the worm has no body.
    const Worm* Tail() const { return tail_; }
    // Writes Length() pairs (X, Y), head first, tail last; the caller provides the room.
    void GetPositions(std::int32_t (*pairs)[2]) const;
    bool HitsItself() const;
    // Whether a body square lies on (x, y); the head's own square is not examined.
    bool Covers(std::int32_t x, std::int32_t y) const;
    // How many squares of the board's grid at least one body square lies on.
    std::int32_t CoveredSquares() const { return coveredSquares_; }
    // Puts one of this worm's squares on (x, y), as a test or a benchmark lays a worm out by
    // hand; writing a body square's X and Y directly would leave the occupancy below stale.
    void Place(Worm& square, std::int32_t x, std::int32_t y);

    std::int32_t Direction;
    std::int32_t StartDirection;
    std::int32_t StartX;
    std::int32_t StartY;

private:
    void ReleaseBody();
    // The board square of the worm's grid at (x, y), or -1 when (x, y) is off the board or
    // between squares (a square parked by Grow, or a head that has left the board).
    int CellAt(std::int32_t x, std::int32_t y) const;
    void Occupy(std::int32_t x, std::int32_t y);
    void Vacate(std::int32_t x, std::int32_t y);

    // Grow, Move and Reset are the only operations that change the chain, and they keep this
    // current, so neither painting nor stepping has to walk the whole worm to find its end.
    Worm* tail_ = this;
    // The body squares, in blocks the head owns: most meals allocate nothing, where six squares
    // allocated one by one cost a meal some 2% more instructions at length 300.
    static constexpr std::size_t BlockSquares = 64;
    std::vector<std::unique_ptr<Worm[]>> blocks_;
    std::size_t usedInLastBlock_ = BlockSquares;
    // How many body squares lie on each board square, kept by every change of a body square's
    // place: "is this square taken" is then one look-up at any length. Squares off the grid are
    // only counted; the rare question about such a place walks the chain.
    std::array<std::int32_t, BoardCells * BoardCells> occupancy_{};
    std::int32_t coveredSquares_ = 0;
    std::int32_t offGrid_ = 0;
};
