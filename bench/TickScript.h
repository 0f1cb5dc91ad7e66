#pragma once

// The ticks that bench/count-instructions counts, played alike by the game (bench/CountedGame.cpp)
// and by the floor (bench/Floor.cpp --script): at each length, a first tick that lays the worm
// out (not counted), then rounds in which the blob's value falls to 0 and stays there until the
// head reaches the blob (see Eats). Each program, at the start of every tick, has callgrind dump
// the counts of the tick before under that tick's label, and discards whatever it does itself to
// set up the next one.
#include "bench/BoardCycle.h"

#include <array>
#include <string>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_DUMP_STATS_AT(label) ((void)(label))
#define CALLGRIND_ZERO_STATS
#endif

namespace TickScript {

constexpr std::array<int, 3> Lengths = {1, 300, 899};
constexpr int Rounds = 3;
// The blob's value when a round starts: the status text changes in the round's first Value ticks.
constexpr int Value = 30;
// The round's tick in which the head reaches the blob; the text stays from tick Value + 1 on.
constexpr int MealTick = 50;
// Where the head stands, in path order (bench/BoardCycle.h), when a length's ticks begin.
constexpr int Start = 400;

// Whether the rounds at `length` end in a meal: a worm of 899 squares leaves free only the square
// just ahead of its head, where no blob can wait MealTick ticks, so there the blob stays away.
constexpr bool Eats(int length) {
    return length + MealTick < BoardCycle::Squares;
}

enum class Kind { Setup, Changing, Unchanged, Meal, End };

inline const char* Name(Kind kind) {
    switch (kind) {
    case Kind::Setup:
        return "setup";
    case Kind::Changing:
        return "changing";
    case Kind::Unchanged:
        return "unchanged";
    case Kind::Meal:
        return "meal";
    default:
        return "end";
    }
}

// Walks the script one tick at a time and has callgrind close each tick's counts.
class Player {
public:
    // `program` names the counts: "game" or "floor".
    explicit Player(const char* program) : program_(program) {}

    // Moves to the next tick: dumps the counts of the one that ended under its label. False once
    // the script is over.
    bool Next() {
        if (tick_ >= 0) {
            const std::string label =
                std::string(program_) + " " + std::to_string(Lengths[phase_]) + " " + Name(kind_);
            CALLGRIND_DUMP_STATS_AT(label.c_str());
        }
        ++tick_;
        const int perPhase = 1 + Rounds * MealTick;
        phase_ = tick_ / perPhase;
        if (phase_ >= static_cast<int>(Lengths.size())) {
            kind_ = Kind::End;
            return false;
        }
        const int inPhase = tick_ % perPhase;
        const int inRound = (inPhase - 1) % MealTick + 1;
        const bool meal = inRound == MealTick && Eats(Lengths[phase_]);
        kind_ = inPhase == 0       ? Kind::Setup
                : inRound <= Value ? Kind::Changing
                : meal             ? Kind::Meal
                                   : Kind::Unchanged;
        return true;
    }

    // What the tick about to run is, and whether a round or a length starts with it.
    Kind Current() const { return kind_; }
    int Length() const { return Lengths[phase_]; }
    bool StartsLength() const { return kind_ == Kind::Setup; }
    bool StartsRound() const {
        const int inPhase = tick_ % (1 + Rounds * MealTick);
        return inPhase > 0 && (inPhase - 1) % MealTick == 0;
    }

    // Forgets the counts since the last dump: the program's own set-up work.
    static void Discard() { CALLGRIND_ZERO_STATS; }

private:
    const char* program_;
    int tick_ = -1;
    int phase_ = 0;
    Kind kind_ = Kind::Setup;
};

} // namespace TickScript
