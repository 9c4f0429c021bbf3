#pragma once
// The recorder's six-byte local wall-clock time and its conversions.

#include <cstdint>
#include <ctime>
#include <string>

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

// The six fields as a broken-down time, converted to nothing (isdst 0).
std::tm CardTimeToTm(const CardTime& t);
// The fields as local standard time (daylight saving not applied): UTC
// plus the zone's standard bias, which each thread looks up once after
// RefreshCardTimeZone (and when TZ changes), not once a conversion.
TimeSeconds CardTimeToTime(const CardTime& t);
// The next conversions look the zone up again: called once per open source.
void RefreshCardTimeZone();
// gmtime of the value into the fields. Store local wall-clock time by
// passing (time - TimeZoneBias()).
void TimeToCardTime(TimeSeconds t, CardTime* out);
// Seconds west of UTC of the C library's standard time zone.
long TimeZoneBias();
// A time from the card (a display offset may be added) broken down as the
// recorder wrote it: the exact inverse of CardTimeToTime, the fields that
// TimeToCardTime(t - TimeZoneBias()) stores. Daylight saving is never
// applied, as CardTimeToTime never takes it out. False when out of range.
[[nodiscard]] bool CardTimeFields(TimeSeconds t, std::tm* out);
// strftime of CardTimeFields; empty when they cannot be had. Every place
// that shows or writes a card-derived time formats it here, never with
// localtime (which adds an hour in summer).
std::string FormatCardTime(TimeSeconds t, const char* format);
[[nodiscard]] bool IsZero(const CardTime& t);
