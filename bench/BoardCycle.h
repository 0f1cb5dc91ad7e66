#pragma once

#include "game/Board.h"
#include "game/WormHead.h"

#include <array>
#include <cstdint>
#include <vector>

// A square of the 30 x 30 board, by column and row.
struct Cell {
    int column;
    int row;
};

// A closed path through all 900 squares: along the top row, snaking down through columns 1 to
// 29, and back up column 0. A worm that follows it never meets itself or a wall.
class BoardCycle {
public:
    static constexpr int Squares = BoardCells * BoardCells;

    BoardCycle() {
        for (int column = 0; column < BoardCells; ++column) {
            cells_.push_back({column, 0});
        }
        for (int row = 1; row < BoardCells; ++row) {
            for (int i = 1; i < BoardCells; ++i) {
                cells_.push_back({row % 2 == 1 ? BoardCells - i : i, row});
            }
        }
        for (int row = BoardCells - 1; row >= 1; --row) {
            cells_.push_back({0, row});
        }
        for (int place = 0; place < Squares; ++place) {
            const Cell from = cells_[place];
            const Cell to = At(place + 1);
            place_[Index(from)] = place;
            heading_[Index(from)] = to.column > from.column   ? DirRight
                                    : to.column < from.column ? DirLeft
                                    : to.row > from.row       ? DirDown
                                                              : DirUp;
        }
    }

    // The square at `place` along the path, counted round it.
    Cell At(int place) const { return cells_[((place % Squares) + Squares) % Squares]; }
    // The place along the path of the square whose corner is (x, y) in board pixels.
    int PlaceOf(std::int32_t x, std::int32_t y) const { return place_[Index(Square(x, y))]; }
    // The heading that takes a head at (x, y) to the path's next square.
    std::int32_t HeadingAt(std::int32_t x, std::int32_t y) const {
        return heading_[Index(Square(x, y))];
    }

    // Gives `worm` `length` squares along the path, the head at `head` and the body behind it.
    void LayOut(WormHead& worm, int length, int head) const {
        worm.Reset();
        for (int i = 1; i < length; ++i) {
            worm.Grow();
        }
        int place = head;
        for (Worm* square = &worm; square != nullptr; square = square->Next, --place) {
            worm.Place(*square, At(place).column * SquareSide, At(place).row * SquareSide);
        }
    }

private:
    static Cell Square(std::int32_t x, std::int32_t y) { return {x / SquareSide, y / SquareSide}; }
    static int Index(Cell cell) { return cell.row * BoardCells + cell.column; }

    std::vector<Cell> cells_;
    std::array<int, Squares> place_{};
    std::array<std::int32_t, Squares> heading_{};
};
