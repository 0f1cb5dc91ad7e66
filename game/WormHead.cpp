#include "game/WormHead.h"

WormHead::WormHead(std::int32_t direction, std::int32_t x, std::int32_t y, std::int32_t size) {
    // Bad arguments are replaced by safe values, never reported.
    Direction = StartDirection = IsValidDirection(direction) ? direction : DirUp;
    X = StartX = x >= 0 ? x : 0;
    Y = StartY = y >= 0 ? y : 0;
    Size = size >= 1 ? size : 1;
    Prev = nullptr;
    Next = nullptr;
}

// Body squares belong to the head; the game releases them through Reset, this is the safety net
// for a worm deleted with its body still attached.
WormHead::~WormHead() {
    ReleaseBody();
}

bool WormHead::IsValidDirection(std::int32_t d) {
    return d >= 0 && d <= 3;
}

bool WormHead::SetDirection(std::int32_t d) {
    const bool valid = IsValidDirection(d);
    if (valid) {
        Direction = d;
    }
    return valid;
}

std::int32_t WormHead::GetDirection() const {
    return Direction;
}

void WormHead::Move() {
    // Every body square takes its neighbour's place toward the head. Taking the last square
    // onto the head's place, linked in right behind the head, leaves the chain holding exactly
    // the positions that copying them one by one would, in one step at any length.
    if (tail_ != this) {
        Worm* last = tail_;
        Vacate(last->X, last->Y);
        if (last->Prev != this) {
            tail_ = last->Prev;
            tail_->Next = nullptr;
            last->Prev = this;
            last->Next = Next;
            Next->Prev = last;
            Next = last;
        }
        last->X = X;
        last->Y = Y;
        Occupy(X, Y);
    }
    switch (Direction) {
    case DirUp:
        Y -= Size;
        break;
    case DirRight:
        X += Size;
        break;
    case DirDown:
        Y += Size;
        break;
    case DirLeft:
        X -= Size;
        break;
    }
}

void WormHead::Reset() {
    Direction = StartDirection;
    X = StartX;
    Y = StartY;
    ReleaseBody();
}

void WormHead::Grow() {
    // If the allocation throws, nothing has been linked yet and the chain stays whole.
    if (usedInLastBlock_ == BlockSquares) {
        blocks_.push_back(std::make_unique<Worm[]>(BlockSquares));
        usedInLastBlock_ = 0;
    }
    Worm* square = &blocks_.back()[usedInLastBlock_++];
    square->Prev = tail_;
    square->Next = nullptr;
    square->Size = Size;
    tail_->Next = square;
    tail_ = square;
    square->X = ParkingPosition;
    square->Y = ParkingPosition;
    Occupy(square->X, square->Y);
}

std::int32_t WormHead::Length() const {
    std::int32_t length = 1;
    for (const Worm* square = Next; square != nullptr; square = square->Next) {
        ++length;
    }
    return length;
}

void WormHead::GetPositions(std::int32_t (*pairs)[2]) const {
    for (const Worm* square = this; square != nullptr; square = square->Next, ++pairs) {
        (*pairs)[0] = square->X;
        (*pairs)[1] = square->Y;
    }
}

bool WormHead::HitsItself() const {
    return Covers(X, Y);
}

bool WormHead::Covers(std::int32_t x, std::int32_t y) const {
    const int cell = CellAt(x, y);
    if (cell >= 0) {
        return occupancy_[cell] > 0;
    }
    // Only a square off the grid can lie on a place off the grid.
    for (const Worm* square = Next; offGrid_ > 0 && square != nullptr; square = square->Next) {
        if (square->X == x && square->Y == y) {
            return true;
        }
    }
    return false;
}

void WormHead::Place(Worm& square, std::int32_t x, std::int32_t y) {
    if (&square != this) {
        Vacate(square.X, square.Y);
        Occupy(x, y);
    }
    square.X = x;
    square.Y = y;
}

int WormHead::CellAt(std::int32_t x, std::int32_t y) const {
    if (x < 0 || y < 0 || x % Size != 0 || y % Size != 0 || x / Size >= BoardCells ||
        y / Size >= BoardCells) {
        return -1;
    }
    return (y / Size) * BoardCells + x / Size;
}

void WormHead::Occupy(std::int32_t x, std::int32_t y) {
    const int cell = CellAt(x, y);
    if (cell < 0) {
        ++offGrid_;
    } else if (occupancy_[cell]++ == 0) {
        ++coveredSquares_;
    }
}

void WormHead::Vacate(std::int32_t x, std::int32_t y) {
    const int cell = CellAt(x, y);
    if (cell < 0) {
        --offGrid_;
    } else if (--occupancy_[cell] == 0) {
        --coveredSquares_;
    }
}

void WormHead::ReleaseBody() {
    blocks_.clear();
    usedInLastBlock_ = BlockSquares;
    if (coveredSquares_ > 0) {
        occupancy_.fill(0);
    }
    coveredSquares_ = 0;
    offGrid_ = 0;
    Prev = nullptr;
    Next = nullptr;
    tail_ = this;
}
