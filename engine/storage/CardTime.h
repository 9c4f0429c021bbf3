#pragma once
// The recorder's six-byte local wall-clock time and its conversions.

#include <cstdint>

// Seconds since 1970 (UTC), as the card times convert.
using TimeSeconds = std::int64_t;

struct CardTime {
  std::uint8_t year;    // year - 1800
  std::uint8_t month;   // 1..12
  std::uint8_t day;     // 1..31
  std::uint8_t hour;
  std::uint8_t minute;
  std::uint8_t second;
};
static_assert(sizeof(CardTime) == 6);

// mktime of the fields as local standard time (daylight saving not applied).
TimeSeconds CardTimeToTime(const CardTime& t);
// gmtime of the value into the fields. Store local wall-clock time by
// passing (time - TimeZoneBias()).
void TimeToCardTime(TimeSeconds t, CardTime* out);
// Seconds west of UTC of the C library's standard time zone.
long TimeZoneBias();
bool IsZero(const CardTime& t);
