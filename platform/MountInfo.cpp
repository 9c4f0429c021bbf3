/*
 * Turns the text of the kernel's mount and swap tables into records. The Read functions load a
 * whole file and pass it to the Parse functions, which also take text directly and split it into
 * lines, then into blank-separated fields. Fields are split before their escapes are undone,
 * because an escaped space inside a path must not end the field. An unreadable file becomes empty
 * text and so an empty list.
 */
#include "platform/MountInfo.h"

#include <fstream>
#include <sstream>

namespace {

// The views point into the line's own text, so they must not outlive it. Runs of blanks produce no
// empty fields.
std::vector<std::string_view> SplitSpaces(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

// The kernel writes space, tab, newline and backslash in paths as \ooo.
std::string Unescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A backslash without three octal digits after it is kept as it stands. For "\040" the sum is
    // 0*64 + 4*8 + 0 = 32, a space, and i moves to the last digit for the loop to step past.
    if (s[i] == '\\' && i + 3 < s.size() && IsOctal(s[i + 1]) && IsOctal(s[i + 2]) && IsOctal(s[i + 3])) {
      out.push_back(char((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0')));
      i += 3;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

bool ParseDevice(std::string_view field, unsigned* major, unsigned* minor) {
  const std::size_t colon = field.find(':');
  if (colon == std::string_view::npos || colon == 0 || colon + 1 >= field.size()) return false;
  unsigned values[2] = {0, 0};
  const std::string_view parts[2] = {field.substr(0, colon), field.substr(colon + 1)};
  for (int k = 0; k < 2; ++k) {
    // At most nine digits keep the value below 2^32, so the sum cannot wrap.
    if (parts[k].size() > 9) return false;
    for (char c : parts[k]) {
      if (c < '0' || c > '9') return false;
      values[k] = values[k] * 10 + unsigned(c - '0');
    }
  }
  *major = values[0];
  *minor = values[1];
  return true;
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

template <typename Fn>
void ForEachLine(std::string_view text, Fn fn) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    fn(text.substr(start, end - start));
    start = end + 1;
  }
}

}  // namespace

std::optional<MountEntry> ParseMountInfoLine(std::string_view line) {
  // id parent major:minor root mount-point options [optional...] - fstype source super-options
  const auto f = SplitSpaces(line);
  // Ten fields are the minimum: six before the separator, the "-" itself and three after it.
  if (f.size() < 10) return std::nullopt;
  MountEntry m;
  if (!ParseDevice(f[2], &m.major, &m.minor)) return std::nullopt;
  // The number of optional fields varies, so the type and source are located from the "-" rather
  // than by fixed positions.
  std::size_t sep = 6;
  while (sep < f.size() && f[sep] != "-") ++sep;
  if (sep + 2 >= f.size()) return std::nullopt;
  m.root = Unescape(f[3]);
  m.mountPoint = Unescape(f[4]);
  m.fsType = Unescape(f[sep + 1]);
  m.source = Unescape(f[sep + 2]);
  return m;
}

std::vector<MountEntry> ParseMountInfo(std::string_view text) {
  std::vector<MountEntry> mounts;
  ForEachLine(text, [&](std::string_view line) {
    if (auto m = ParseMountInfoLine(line)) mounts.push_back(std::move(*m));
  });
  return mounts;
}

std::vector<MountEntry> ReadMountInfo(const std::string& path) { return ParseMountInfo(ReadWhole(path)); }

std::vector<std::string> ParseSwaps(std::string_view text) {
  std::vector<std::string> areas;
  bool header = true;
  ForEachLine(text, [&](std::string_view line) {
    if (header) {
      header = false;
      return;
    }
    const auto f = SplitSpaces(line);
    if (!f.empty()) areas.push_back(Unescape(f[0]));
  });
  return areas;
}

std::vector<std::string> ReadSwaps(const std::string& path) { return ParseSwaps(ReadWhole(path)); }

// Whole paths are compared: "/home" matches, "/home/user" does not.
bool IsSystemMountPoint(std::string_view mp) {
  static constexpr std::string_view kSystem[] = {"/", "/boot", "/boot/efi", "/efi", "/usr", "/var", "/home", "/opt"};
  for (std::string_view s : kSystem)
    if (mp == s) return true;
  return false;
}
