#pragma once

#include <cstdint>

// Milliseconds between two ticks: before any level is chosen, and at each of the four levels.
constexpr std::int32_t StartInterval = 150;
constexpr std::int32_t EasyInterval = 160;
constexpr std::int32_t MediumInterval = 120;
constexpr std::int32_t TrickyInterval = 80;
constexpr std::int32_t ImpossibleInterval = 40;
