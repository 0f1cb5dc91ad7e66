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
    // The head's own square is not examined.
    for (const Worm* square = Next; square != nullptr; square = square->Next) {
        if (square->X == x && square->Y == y) {
            return true;
        }
    }
    return false;
}

void WormHead::ReleaseBody() {
    blocks_.clear();
    usedInLastBlock_ = BlockSquares;
    Prev = nullptr;
    Next = nullptr;
    tail_ = this;
}
