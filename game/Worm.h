#pragma once

#include "game/ViewObject.h"

// One square of the worm, linked toward the head (Prev) and the tail (Next).
class Worm : public ViewObject {
public:
    Worm();
    Worm(Worm* Prev, Worm* Next, std::int32_t Size);

    Worm* Prev; // null for the head only
    Worm* Next; // null for the tail
};
