#include "engine/decode/TimeRecord.h"

namespace {
int HexValue(std::uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
}  // namespace

std::optional<std::int64_t> ParseTimeRecord(const std::uint8_t* record, std::size_t size) {
  if (!record || size < kTimeRecordSize) return std::nullopt;
  std::uint64_t value = 0;
  for (std::size_t i = 4; i < kTimeRecordSize; ++i) {
    const int digit = HexValue(record[i]);
    if (digit < 0) return std::nullopt;
    value = (value << 4) | std::uint64_t(digit);
  }
  return std::int64_t(value);
}
