/*
 * Builds a body square at (0, 0); its neighbours' links stay untouched.
 */
#include "game/Worm.h"

Worm::Worm() : Prev(nullptr), Next(nullptr) {
    Size = 5;
}

Worm::Worm(Worm* prev, Worm* next, std::int32_t size) : Prev(prev), Next(next) {
    Size = size;
}
