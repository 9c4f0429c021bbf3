#include "engine/storage/CardTime.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

std::tm CardTimeToTm(const CardTime& t) {
  std::tm tm{};
  tm.tm_year = int(t.year) + 1800 - 1900;
  tm.tm_mon = int(t.month) - 1;
  tm.tm_mday = t.day;
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  tm.tm_sec = t.second;
  tm.tm_isdst = 0;
  return tm;
}

namespace {
TimeSeconds LocalStandardTime(const CardTime& t) {
  std::tm tm = CardTimeToTm(t);
  return TimeSeconds(std::mktime(&tm));
}

// The last conversion of each thread. mktime looks at the time-zone file on
// every call, which costs more than a chunk's copy; a walk converts each
// chunk's time (a few chunks share a second) more than once.
struct LastConversion {
  bool valid = false;
  CardTime in{};
  TimeSeconds out = 0;
  std::string zone;  // TZ at the time
};
thread_local LastConversion t_last;
}  // namespace

TimeSeconds CardTimeToTime(const CardTime& t) {
  const char* tz = std::getenv("TZ");
  const char* zone = tz ? tz : "";
  if (t_last.valid && std::memcmp(&t_last.in, &t, sizeof t) == 0 && t_last.zone == zone) return t_last.out;
  t_last = {true, t, LocalStandardTime(t), zone};
  return t_last.out;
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

bool CardTimeFields(TimeSeconds t, std::tm* out) {
  const std::time_t wall = std::time_t(t - TimeZoneBias());
  *out = std::tm{};
  return gmtime_r(&wall, out) != nullptr;
}

std::string FormatCardTime(TimeSeconds t, const char* format) {
  std::tm fields;
  if (!CardTimeFields(t, &fields)) return {};
  char text[128];
  return std::string(text, std::strftime(text, sizeof text, format, &fields));
}

bool IsZero(const CardTime& t) {
  return (t.year | t.month | t.day | t.hour | t.minute | t.second) == 0;
}
