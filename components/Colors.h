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
