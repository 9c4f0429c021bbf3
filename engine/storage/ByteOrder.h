#pragma once
// Big-endian card fields on a little-endian host, and the one reader of
// little-endian fields.

#include <bit>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little,
              "the card records are swapped for a little-endian host");

inline std::uint16_t Swap16(std::uint16_t v) { return std::uint16_t((v >> 8) | (v << 8)); }
inline std::uint32_t Swap32(std::uint32_t v) { return __builtin_bswap32(v); }

inline void SwapInPlace(std::uint16_t& v) { v = Swap16(v); }
inline void SwapInPlace(std::int16_t& v) { v = std::int16_t(Swap16(std::uint16_t(v))); }
inline void SwapInPlace(std::uint32_t& v) { v = Swap32(v); }

inline std::uint32_t LoadBE32(const void* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return Swap32(v);
}
// A little-endian field of any width (integers and IEEE doubles alike).
template <typename T>
T LoadLE(const void* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline std::uint32_t LoadLE32(const void* p) { return LoadLE<std::uint32_t>(p); }
inline void StoreBE32(void* p, std::uint32_t v) {
  v = Swap32(v);
  std::memcpy(p, &v, 4);
}
