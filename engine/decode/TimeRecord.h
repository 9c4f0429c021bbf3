#pragma once
// The recorder's stream time record: after the 4-byte record header, sixteen
// ASCII hexadecimal digits of microseconds, most significant first.

#include <cstddef>
#include <cstdint>
#include <optional>

constexpr std::size_t kTimeRecordSize = 20;  // header and sixteen digits

// The time, or nothing for a record shorter than its digits or one whose
// digits are not hexadecimal. Never reads past `size` bytes.
std::optional<std::int64_t> ParseTimeRecord(const std::uint8_t* record, std::size_t size);
