#pragma once

#include "game/ViewObject.h"

// The item the worm eats; the game tick lowers Value and places it.
class Blob : public ViewObject {
public:
    Blob(std::int32_t x, std::int32_t y, std::int32_t size, std::int32_t value);

    std::int32_t Value;
};
