/*
 * Converts between calendar dates and day numbers by integer arithmetic, and card times to
 * wall-clock days. Years are counted from March, which puts the leap day last and keeps it out of
 * the month formula.
 */
#include "player/core/CivilDate.h"

#include <algorithm>

namespace {
// Rounds down where plain division rounds towards zero: -1 / 86400 gives -1, the day before 1970,
// not 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }
}  // namespace

// The days-from-civil algorithm over 400-year eras.
std::int64_t DaysFromCivil(const CivilDate& d) {
  const std::int64_t y = d.year - (d.month <= 2);
  const std::int64_t era = FloorDiv(y, 400);
  const std::int64_t yoe = y - era * 400;
  const std::int64_t mp = (d.month + 9) % 12;
  const std::int64_t doy = (153 * mp + 2) / 5 + d.day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 1970-01-01 has era 4 and day of era 135080: 584388 + 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

CivilDate CivilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = FloorDiv(z, 146097);
  const std::int64_t doe = z - era * 146097;
  // The corrections take out leap days before dividing: the era's last day, 146096, becomes 145999
  // and gives year 399, not 400.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {static_cast<int>(yoe + era * 400 + (month <= 2)), month, day};
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  month = std::clamp(month, 1, 12);
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return kDays[month - 1] + (month == 2 && leap);
}

// The remainder can be negative: day -5 gives -1, which becomes 6, Saturday.
int Weekday(const CivilDate& d) {
  const std::int64_t w = (DaysFromCivil(d) + 4) % 7;  // 1970-01-01 was a Thursday
  return static_cast<int>(w < 0 ? w + 7 : w);
}

CivilDate ClampedDate(int year, int month, int day) {
  month = std::clamp(month, 1, 12);
  return {year, month, std::clamp(day, 1, DaysInMonth(year, month))};
}

TimeSeconds WallSeconds(TimeSeconds cardTime) { return cardTime - TimeZoneBias(); }
TimeSeconds CardSeconds(TimeSeconds wallSeconds) { return wallSeconds + TimeZoneBias(); }
std::int64_t WallDay(TimeSeconds cardTime) { return FloorDiv(WallSeconds(cardTime), 86400); }
