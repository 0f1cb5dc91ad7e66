#pragma once

#include <cstdint>

// A square on the board: top-left corner (X, Y) and side Size, in board pixels.
class ViewObject {
public:
    ViewObject();

    std::int32_t X;
    std::int32_t Y;
    std::int32_t Size; // also the grid step by which the worm moves
};
