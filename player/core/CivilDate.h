#pragma once
// Calendar dates without a time zone, and the card's wall-clock days. Card
// times are local standard time (never daylight saving): a time t falls on
// the wall-clock second t - TimeZoneBias(), and days are counted from that.

#include <cstdint>

#include "engine/storage/CardTime.h"

struct CivilDate {
  int year = 1970, month = 1, day = 1;
  auto operator<=>(const CivilDate&) const = default;
};

// Days since 1970-01-01 and back (proleptic Gregorian, any year).
std::int64_t DaysFromCivil(const CivilDate& d);
CivilDate CivilFromDays(std::int64_t days);
int DaysInMonth(int year, int month);
// 0 Sunday .. 6 Saturday.
int Weekday(const CivilDate& d);
// The same day in another month, clamped to that month's length.
CivilDate ClampedDate(int year, int month, int day);

// The wall-clock second of a card time (time offset already added).
TimeSeconds WallSeconds(TimeSeconds cardTime);
// The card time of a wall-clock second.
TimeSeconds CardSeconds(TimeSeconds wallSeconds);
// The wall-clock day a card time falls on, floored for times before 1970.
std::int64_t WallDay(TimeSeconds cardTime);
