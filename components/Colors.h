#pragma once

#include <QColor>

#include <cstdint>

// Colours as the game stores them: 0x00BBGGRR.
using TColor = std::uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clGreen = 0x008000;
constexpr TColor clRed = 0x0000FF;

QColor ToQColor(TColor color);

// The same colour as an opaque pixel value, for writing pixels directly.
constexpr QRgb ToQRgb(TColor color) {
    return 0xFF000000u | (color & 0xFFu) << 16 | (color & 0xFF00u) | (color >> 16 & 0xFFu);
}
