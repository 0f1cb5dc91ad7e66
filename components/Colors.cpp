/*
 * Unpacks red from the low byte: 0x0000FF becomes (255, 0, 0).
 */
#include "components/Colors.h"

QColor ToQColor(TColor color) {
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}
