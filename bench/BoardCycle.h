#pragma once

#include "game/Board.h"

#include <vector>

// A square of the 30 x 30 board, by column and row.
struct Cell {
    int column;
    int row;
};

// A closed path through all 900 squares: along the top row, snaking down through columns 1 to
// 29, and back up column 0. A worm that follows it never meets itself or a wall.
inline std::vector<Cell> BoardCycle() {
    std::vector<Cell> cycle;
    for (int column = 0; column < BoardCells; ++column) {
        cycle.push_back({column, 0});
    }
    for (int row = 1; row < BoardCells; ++row) {
        for (int i = 1; i < BoardCells; ++i) {
            cycle.push_back({row % 2 == 1 ? BoardCells - i : i, row});
        }
    }
    for (int row = BoardCells - 1; row >= 1; --row) {
        cycle.push_back({0, row});
    }
    return cycle;
}
