#include "engine/storage/CardTime.h"

#include <ctime>

TimeSeconds CardTimeToTime(const CardTime& t) {
  std::tm tm{};
  tm.tm_year = int(t.year) + 1800 - 1900;
  tm.tm_mon = int(t.month) - 1;
  tm.tm_mday = t.day;
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  tm.tm_sec = t.second;
  tm.tm_isdst = 0;
  return TimeSeconds(std::mktime(&tm));
}

void TimeToCardTime(TimeSeconds t, CardTime* out) {
  const std::time_t tt = std::time_t(t);
  std::tm tm{};
  if (!gmtime_r(&tt, &tm)) {
    *out = CardTime{};
    return;
  }
  out->year = std::uint8_t(tm.tm_year + 100);
  out->month = std::uint8_t(tm.tm_mon + 1);
  out->day = std::uint8_t(tm.tm_mday);
  out->hour = std::uint8_t(tm.tm_hour);
  out->minute = std::uint8_t(tm.tm_min);
  out->second = std::uint8_t(tm.tm_sec);
}

long TimeZoneBias() {
  tzset();
  return timezone;
}

bool IsZero(const CardTime& t) {
  return (t.year | t.month | t.day | t.hour | t.minute | t.second) == 0;
}
