#pragma once

#include <cstdint>

// The board in board pixels; the blob's Size divides it into the grid of squares.
struct BoardSize {
    std::int32_t Width;
    std::int32_t Height;
};

// The board: 30 x 30 squares of 5 board pixels.
constexpr std::int32_t SquareSide = 5;
constexpr std::int32_t BoardCells = 30;
constexpr std::int32_t BoardSide = BoardCells * SquareSide;
constexpr BoardSize TheBoard{BoardSide, BoardSide};

// Where every game's worm starts, the head alone (heading DirUp).
constexpr std::int32_t WormStartX = 100;
constexpr std::int32_t WormStartY = 100;
