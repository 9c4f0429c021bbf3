#pragma once
// The stream's text records (time records, vehicle data) write their numbers
// as ASCII hexadecimal digits, most significant first.

#include <cstddef>
#include <cstdint>
#include <optional>

// 0..15 for '0'-'9', 'A'-'F' and 'a'-'f'; -1 for anything else.
inline int HexDigit(std::uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The value of `digits` (at most 16) digits at `offset` of a record of
// `size` bytes; nothing when they are not all there or not all hexadecimal.
inline std::optional<std::uint64_t> HexField(const std::uint8_t* record, std::size_t size, std::size_t offset,
                                             std::size_t digits) {
  if (!record || digits > 16 || offset > size || digits > size - offset) return std::nullopt;
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    const int d = HexDigit(record[offset + i]);
    if (d < 0) return std::nullopt;
    v = (v << 4) | std::uint64_t(d);
  }
  return v;
}
