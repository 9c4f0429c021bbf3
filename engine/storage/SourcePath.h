#pragma once
// What a source path or URI names: its `SourceType` and, for URIs, the host,
// port and stream path; for a card ("tov2://N") the one-digit disk number.
// Case is ignored everywhere. Pure functions; any thread.

#include <string>
#include <string_view>

#include "engine/storage/SourceType.h"

struct SourcePath {
  SourceType type = kSourceNone;
  std::string host;                    // at most kMaxPathText characters
  int port = 0;
  std::string streamPath = "/vdata.v"; // at most kMaxPathText characters
  int drive = -1;                      // 0..9 for a card, else -1
};

constexpr std::size_t kMaxPathText = 260;

// Surrounding white space removed.
std::string TrimPath(std::string_view path);
// A card URI whose host does not begin with a digit names no disk and is
// classified kSourceNone, so every run refuses it.
SourcePath ClassifySourcePath(std::string_view path);
