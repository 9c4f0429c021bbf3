#include "engine/storage/CardTime.h"

#include <atomic>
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
// The zone's standard bias, looked up once per open of a source (and again
// when TZ changes): the C library checks the time-zone file on every mktime
// or tzset, which costs more than reading an index entry.
std::atomic<unsigned> g_zoneGeneration{0};
struct ZoneBias {
  bool valid = false;
  unsigned generation = 0;
  std::string zone;  // TZ when it was looked up
  long bias = 0;
};
thread_local ZoneBias t_zone;

long CurrentBias() {
  const char* tz = std::getenv("TZ");
  const char* zone = tz ? tz : "";
  const unsigned generation = g_zoneGeneration.load(std::memory_order_relaxed);
  if (!t_zone.valid || t_zone.generation != generation || t_zone.zone != zone)
    t_zone = {true, generation, zone, TimeZoneBias()};
  return t_zone.bias;
}
}  // namespace

void RefreshCardTimeZone() { g_zoneGeneration.fetch_add(1, std::memory_order_relaxed); }

// The fields as UTC plus the standard bias: the exact inverse of
// CardTimeFields, in every zone, whatever offset the zone had in the past.
TimeSeconds CardTimeToTime(const CardTime& t) {
  std::tm tm = CardTimeToTm(t);
  return TimeSeconds(timegm(&tm)) + CurrentBias();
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
