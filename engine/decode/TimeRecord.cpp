/*
 * Turns a stream time record into signed microseconds, refusing a short one before any digit is
 * read.
 */
#include "engine/decode/TimeRecord.h"

#include "engine/storage/HexField.h"

std::optional<std::int64_t> ParseTimeRecord(const std::uint8_t* record, std::size_t size) {
  if (!record || size < kTimeRecordSize) return std::nullopt;
  const auto value = HexField(record, size, 4, 16);
  if (!value) return std::nullopt;
  return std::int64_t(*value);
}
