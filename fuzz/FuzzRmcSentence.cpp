// The GPS sentence parser on any text, terminated or not.

#include <string>
#include <string_view>

#include "engine/source/RmcSentence.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  double lat = 0, lon = 0, speed = 0, course = 0;
  if (ParseRmcSentence(text, &lat, &lon, &speed, &course)) {
    if (lat < -90 || lat > 90 || lon < -180 || lon > 180) __builtin_trap();
  }
  // The view need not end in a zero byte, while this copy does; the second call sees at most the
  // text before the first embedded zero, with two outputs null.
  const std::string terminated(text);
  ParseRmcSentence(terminated.c_str(), nullptr, &lon, nullptr, &course);
  return 0;
}
