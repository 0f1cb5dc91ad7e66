/*
 * Fills the inherited fields in the body, since ViewObject's constructor takes no arguments.
 */
#include "game/Blob.h"

Blob::Blob(std::int32_t x, std::int32_t y, std::int32_t size, std::int32_t value) : Value(value) {
    X = x;
    Y = y;
    Size = size;
}
