/*
 * Steps one shared 64-bit state and returns its bits 32 to 62, never negative.
 */
#include "game/NextRandom.h"

namespace {
std::uint64_t State = 1;
}

std::int32_t NextRandom() {
    State = State * 0x0000015A00004E35ULL + 1; // wraps modulo 2^64
    return static_cast<std::int32_t>((State >> 32) & 0x7FFFFFFF);
}

void ResetRandomForTesting(std::uint64_t state) {
    State = state;
}
