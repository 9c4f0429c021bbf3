#pragma once
// G.711 expansion to 16-bit linear samples, from tables.

#include <cstdint>

std::int16_t MuLawToLinear(std::uint8_t code);
std::int16_t ALawToLinear(std::uint8_t code);
