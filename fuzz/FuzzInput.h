#pragma once
// The fuzzer's bytes taken field by field; past their end every field reads as zeros.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

struct FuzzInput {
  const std::uint8_t* p;
  std::size_t n;
  // False when nothing was left to take.
  bool Take(void* out, std::size_t len) {
    if (len == 0) return false;  // `out` may then be null (an empty vector's data)
    std::memset(out, 0, len);
    const std::size_t k = std::min(len, n);
    if (k > 0) std::memcpy(out, p, k);
    p += k;
    n -= k;
    return k > 0;
  }
  std::uint8_t Byte() {
    std::uint8_t b = 0;
    Take(&b, 1);
    return b;
  }
};
