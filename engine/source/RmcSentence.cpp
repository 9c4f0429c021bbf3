/*
 * Turns an RMC sentence found anywhere in a text into position, speed and course. The part from
 * the sentence's name up to the star is split at the commas, and its fields are then checked by
 * their fixed places. The outputs are written only after every check has passed, so a rejected
 * text leaves them untouched.
 */
#include "engine/source/RmcSentence.h"

#include <charconv>
#include <cstring>
#include <vector>

namespace {

constexpr double kKmhPerKnot = 1.852;
constexpr std::size_t kFieldsNeeded = 8;  // time, status, latitude, N/S, longitude, E/W, speed, course

bool AllDigits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return !s.empty();
}

// A whole field as a decimal number; an empty field reads as 0.
bool Number(std::string_view s, double* out) {
  *out = 0;
  if (s.empty()) return true;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), *out, std::chars_format::fixed);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// "ddmm.mmmm" (degreeDigits = 2) or "dddmm.mmmm" (3): the point sits right
// after the degrees and two digits of minutes; no more than `limit` degrees.
bool Coordinate(std::string_view s, std::size_t degreeDigits, double limit, double* out) {
  // With two degree digits, 4807.038 needs its point at index 4 and gives 48 + 7.038 / 60 =
  // 48.1173. The length is tested first, which keeps this index and the substr calls below in
  // range.
  if (s.size() <= degreeDigits + 2 || s[degreeDigits + 2] != '.') return false;
  const std::string_view degrees = s.substr(0, degreeDigits);
  const std::string_view minutesText = s.substr(degreeDigits);
  const std::string_view fraction = minutesText.substr(3);
  // from_chars would also take a minus sign, so the digits are checked before it runs; "4807."
  // with nothing after the point passes.
  if (!AllDigits(degrees) || !AllDigits(minutesText.substr(0, 2)) || (!fraction.empty() && !AllDigits(fraction)))
    return false;
  double minutes = 0;
  if (!Number(minutesText, &minutes) || minutes >= 60) return false;
  int deg = 0;
  std::from_chars(degrees.data(), degrees.data() + degrees.size(), deg);
  *out = deg + minutes / 60.0;
  // The limit holds for the sum: 9000.000 passes as a latitude, 9000.600 (90.01 degrees) does not.
  return *out <= limit;
}

std::vector<std::string_view> Fields(std::string_view sentence) {
  std::vector<std::string_view> fields;
  std::size_t from = 0;
  for (;;) {
    const std::size_t comma = sentence.find(',', from);
    // Empty fields are kept, as the caller goes by position: "a,,b" gives three. The views point
    // into the caller's text.
    fields.push_back(sentence.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from));
    if (comma == std::string_view::npos) break;
    from = comma + 1;
  }
  return fields;
}

}  // namespace

bool ParseRmcSentence(std::string_view text, double* latitude, double* longitude, double* speed, double* course) {
  std::size_t start = text.find("$GPRMC");
  if (start == std::string_view::npos) start = text.find("$GNRMC");
  if (start == std::string_view::npos) return false;
  const std::size_t star = text.find('*', start);
  // The search began at the '$', so the star lies after it and star - 1 is inside the text.
  if (star == std::string_view::npos || text[star - 1] == 'N') return false;  // mode: data not valid

  const std::vector<std::string_view> f = Fields(text.substr(start, star - start));
  if (f.size() < kFieldsNeeded + 1) return false;  // f[0] is the sentence name
  if (f[2] != "A") return false;

  double lat = 0, lon = 0, knots = 0, heading = 0;
  if (!Coordinate(f[3], 2, 90, &lat) || (f[4] != "N" && f[4] != "S")) return false;
  if (!Coordinate(f[5], 3, 180, &lon) || (f[6] != "E" && f[6] != "W")) return false;
  if (!Number(f[7], &knots) || !Number(f[8], &heading)) return false;

  if (latitude) *latitude = f[4] == "S" ? -lat : lat;
  if (longitude) *longitude = f[6] == "W" ? -lon : lon;
  if (speed) *speed = knots * kKmhPerKnot;
  if (course) *course = heading;
  return true;
}

bool ParseRmcSentence(const char* text, double* latitude, double* longitude, double* speed, double* course) {
  if (!text) return false;
  return ParseRmcSentence(std::string_view(text, std::strlen(text)), latitude, longitude, speed, course);
}
