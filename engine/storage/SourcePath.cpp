/*
 * Sorts a path by its text alone, without touching any disk or network. Text without "://" is
 * judged by its file extension; otherwise the scheme is looked up in a table that gives the type
 * and default port, and the rest is split into host, port and stream path. Matching uses a
 * lower-case copy, while the extracted parts keep the caller's spelling.
 */
#include "engine/storage/SourcePath.h"

#include <algorithm>
#include <cctype>

namespace {
std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast matters because tolower is undefined for negative char values other than EOF.
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool EndsWith(const std::string& s, std::string_view end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

SourceType ClassifyFile(const std::string& lower) {
  if (EndsWith(lower, ".avi")) return kSourceAvi;
  if (EndsWith(lower, ".mjpg")) return kSourceMjpgFile;
  if (EndsWith(lower, ".rec")) return kSourceRec;
  if (lower.empty()) return kSourceNone;
  if (EndsWith(lower, ".sd")) return kSourceSdFile;
  if (EndsWith(lower, ".ts")) return kSourceTsFile;
  return kSourceFile;
}

struct Scheme {
  const char* name;
  SourceType type;
  int defaultPort;
};
constexpr Scheme kSchemes[] = {
    {"udp", kSourceUdp, 0},       {"http", kSourceHttp, 80},         {"stream", kSourceStream, 0},
    {"mcast", kSourceMcast, 0},   {"rmtp", kSourceRmtp, 10001},      {"mjpg", kSourceMjpgUri, 0},
    {"tov2", kSourceCard, 0},
};

int ParsePort(std::string_view digits, int fallback) {
  // Five digits at most keep the sum within 99999, so int cannot overflow; the range check at the
  // end then turns 65536 and above into the fallback.
  if (digits.empty() || digits.size() > 5) return fallback;
  int port = 0;
  for (char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return fallback;
    port = port * 10 + (c - '0');
  }
  return port <= 65535 ? port : fallback;
}
}  // namespace

std::string TrimPath(std::string_view path) {
  const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!path.empty() && space(path.front())) path.remove_prefix(1);
  while (!path.empty() && space(path.back())) path.remove_suffix(1);
  return std::string(path);
}

SourcePath ClassifySourcePath(std::string_view path) {
  SourcePath out;
  // Lowering works byte by byte and keeps the length, so an index found in the copy is also valid
  // in path.
  const std::string lower = Lower(path);
  const std::size_t sep = lower.find("://");
  if (sep == std::string::npos) {
    out.type = ClassifyFile(lower);
    return out;
  }
  const std::string scheme = lower.substr(0, sep);
  const auto known = std::find_if(std::begin(kSchemes), std::end(kSchemes),
                                  [&](const Scheme& s) { return scheme == s.name; });
  // An unknown scheme keeps the defaults: kSourceNone, no host, port 0.
  if (known == std::end(kSchemes)) return out;

  const std::string_view rest = path.substr(sep + 3);
  const std::size_t slash = rest.find('/');
  const std::size_t colon = rest.find(':');
  // npos is the largest size_t, so a missing slash or colon drops out of the minimum, and with
  // neither the host runs to the end.
  const std::size_t hostEnd = std::min(slash, colon);
  out.host = std::string(rest.substr(0, std::min(hostEnd, kMaxPathText)));
  out.port = known->defaultPort;
  if (colon != std::string_view::npos && colon < slash) {
    const std::size_t portEnd = slash == std::string_view::npos ? rest.size() : slash;
    out.port = ParsePort(rest.substr(colon + 1, portEnd - colon - 1), known->defaultPort);
  }
  // A lone trailing slash leaves the default stream path in place.
  if (slash != std::string_view::npos && slash + 1 < rest.size())
    out.streamPath = std::string(rest.substr(slash, kMaxPathText));
  out.type = known->type;
  if (out.type == kSourceCard) {
    if (out.host.empty() || !std::isdigit(static_cast<unsigned char>(out.host[0]))) {
      out.type = kSourceNone;
      return out;
    }
    out.drive = out.host[0] - '0';
  }
  return out;
}
