#include "player/core/TimeText.h"

#include <cstdio>

std::string FormatCardDateTime(TimeSeconds t) {
  const std::string text = FormatCardTime(t < 0 ? 0 : t, "%Y-%m-%d %H:%M:%S");
  return text.empty() ? "0000-00-00 00:00:00" : text;
}

std::string FormatDuration(TimeSeconds seconds) {
  if (seconds < 0) seconds = 0;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02lld:%02d:%02d", static_cast<long long>(seconds / 3600), int(seconds / 60 % 60),
                int(seconds % 60));
  return buf;
}
