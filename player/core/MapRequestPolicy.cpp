#include "player/core/MapRequestPolicy.h"

#include <array>

bool MapRequestAllowed(std::string_view scheme, bool image) {
  // "qrc" is the built-in page, "file" a "mapdlg.htm" beside the program;
  // "data" and "blob" never leave the page.
  static constexpr std::array<std::string_view, 4> kLocal = {"qrc", "file", "data", "blob"};
  for (std::string_view local : kLocal)
    if (scheme == local) return true;
  return image && (scheme == "https" || scheme == "http");
}
