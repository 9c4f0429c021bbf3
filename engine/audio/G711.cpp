/*
 * Expands each of the 256 codes of both G.711 laws at compile time, so that converting a sample is
 * one table lookup.
 */
#include "engine/audio/G711.h"

#include <array>

namespace {
// Codes are stored inverted: 0xFF gives 132 - 132 = 0, and 0x00 gives 132 - (252 << 7) = -32124.
constexpr std::int16_t ExpandMuLaw(std::uint8_t code) {
  const int u = ~code & 0xFF;
  const int t = (((u & 0x0F) << 3) + 0x84) << ((u & 0x70) >> 4);
  return std::int16_t((u & 0x80) ? 0x84 - t : t - 0x84);
}

// A set sign bit means positive here: 0xD5 becomes 0x80 and gives 8, while 0x2A becomes 0x7F and
// gives -(504 << 6) = -32256.
constexpr std::int16_t ExpandALaw(std::uint8_t code) {
  const int a = code ^ 0x55;
  int t = (a & 0x0F) << 4;
  const int segment = (a & 0x70) >> 4;
  if (segment == 0) t += 8;
  else t = (t + 0x108) << (segment - 1);
  return std::int16_t((a & 0x80) ? t : -t);
}

template <std::int16_t (*Expand)(std::uint8_t)>
constexpr std::array<std::int16_t, 256> MakeTable() {
  std::array<std::int16_t, 256> table{};
  for (int i = 0; i < 256; ++i) table[i] = Expand(std::uint8_t(i));
  return table;
}

constexpr auto kMuLaw = MakeTable<ExpandMuLaw>();
constexpr auto kALaw = MakeTable<ExpandALaw>();
}  // namespace

std::int16_t MuLawToLinear(std::uint8_t code) { return kMuLaw[code]; }
std::int16_t ALawToLinear(std::uint8_t code) { return kALaw[code]; }
