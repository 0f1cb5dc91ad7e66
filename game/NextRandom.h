#pragma once

#include <cstdint>

// The game's only source of random numbers: a 64-bit linear congruential generator whose state
// is 1 when the program starts and is never seeded, so every run draws the same sequence.
// Returns a number from 0 to 2147483647.
std::int32_t NextRandom();

// Tests replay whole games from a fresh start; the program itself never calls this.
void ResetRandomForTesting(std::uint64_t state = 1);
