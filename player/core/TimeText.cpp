#include "player/core/TimeText.h"

#include <cstdio>
#include <ctime>

std::string FormatLocalTime(TimeSeconds t) {
  const std::time_t tt = std::time_t(t < 0 ? 0 : t);
  std::tm tm{};
  if (!localtime_r(&tt, &tm)) return "0000-00-00 00:00:00";
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

std::string FormatDuration(TimeSeconds seconds) {
  if (seconds < 0) seconds = 0;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02lld:%02d:%02d", static_cast<long long>(seconds / 3600), int(seconds / 60 % 60),
                int(seconds % 60));
  return buf;
}
