// Layers point down only: a folder of the product may include its own
// headers and those of folders below it, never one above it. The order is
// written here and, the same, in docs/architecture.md.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Bottom to top. A file belongs to the longest folder of the list its path
// starts with.
const std::vector<std::string> kLayers = {
    "common",          "platform",       "engine/storage", "engine/thread",  "engine/queues",
    "engine/present",  "engine/run",     "engine/export",  "engine/source",  "engine/decode", "engine/audio",
    "engine/controller", "config",       "player/core",    "resources",      "player/skin",
    "player/ui",       "player/app",
};

// The rank of the layer a project path belongs to; -1 for none.
int LayerOf(const std::string& path) {
  int best = -1;
  std::size_t bestLength = 0;
  for (std::size_t i = 0; i < kLayers.size(); ++i) {
    const std::string& layer = kLayers[i];
    if (path.compare(0, layer.size(), layer) == 0 && path.size() > layer.size() && path[layer.size()] == '/' &&
        layer.size() > bestLength) {
      best = int(i);
      bestLength = layer.size();
    }
  }
  return best;
}

// Files the build writes beside the sources (Qt's moc output).
bool IsGenerated(const std::string& name) {
  return name.ends_with(".moc") || name.starts_with("moc_") || name.starts_with("ui_");
}

struct Include {
  std::string file;  // relative to the project
  int line;
  std::string target;
};

std::vector<Include> ProductIncludes(const fs::path& root) {
  static const std::regex kQuoted(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<Include> out;
  for (const std::string& layer : kLayers) {
    if (!fs::is_directory(root / layer)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / layer)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
      std::ifstream in(entry.path());
      std::string text;
      int number = 0;
      while (std::getline(in, text)) {
        ++number;
        std::smatch m;
        if (std::regex_search(text, m, kQuoted) && !IsGenerated(m[1]))
          out.push_back({fs::relative(entry.path(), root).generic_string(), number, m[1]});
      }
    }
  }
  return out;
}

const fs::path kRoot = TOV_SOURCE_DIR;

}  // namespace

// Every quoted include of the product names a folder of the list at or
// below the including file's own.
TEST(Structure, NoFolderIncludesOneAboveIt) {
  const std::vector<Include> includes = ProductIncludes(kRoot);
  ASSERT_GT(includes.size(), 100u) << "the product's files were not found under " << kRoot;
  std::ostringstream report;
  for (const Include& inc : includes) {
    const int from = LayerOf(inc.file);
    const int to = LayerOf(inc.target);
    if (to < 0) {
      report << inc.file << ":" << inc.line << " includes " << inc.target << ", which is in no layer\n";
    } else if (to > from) {
      report << inc.file << ":" << inc.line << " (" << kLayers[std::size_t(from)] << ") includes " << inc.target
               << " (" << kLayers[std::size_t(to)] << "), a layer above it\n";
    }
  }
  EXPECT_TRUE(report.str().empty()) << report.str();
}

// The order the architecture page shows is the one checked here.
TEST(Structure, ArchitecturePageShowsTheSameOrder) {
  std::ifstream in(kRoot / "docs/architecture.md");
  ASSERT_TRUE(in) << "no docs/architecture.md";
  std::string expected;
  for (const std::string& layer : kLayers) expected += (expected.empty() ? "`" : " < `") + layer + "`";
  std::string text, line;
  while (std::getline(in, line)) text += line + " ";
  // The page may wrap the order over lines.
  text = std::regex_replace(text, std::regex(R"(\s+)"), " ");
  EXPECT_NE(text.find(expected), std::string::npos) << "docs/architecture.md should show the layers as\n" << expected;
}
