/*
 * Zeroes the square, so derived constructors set only what differs.
 */
#include "game/ViewObject.h"

ViewObject::ViewObject() : X(0), Y(0), Size(0) {}
