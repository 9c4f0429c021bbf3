#include "tests/support/TempDir.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>

namespace {
// Folders not yet removed, for a program that ends without destroying its
// statics (RemoveRemainingTempDirs).
std::mutex g_liveLock;
std::set<std::string> g_live;
}  // namespace

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/tovtest-XXXXXX";
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot create a temporary folder");
  m_path = tmpl;
  std::lock_guard lock(g_liveLock);
  g_live.insert(m_path);
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(m_path, ec);
  std::lock_guard lock(g_liveLock);
  g_live.erase(m_path);
}

void RemoveRemainingTempDirs() {
  std::lock_guard lock(g_liveLock);
  for (const std::string& path : g_live) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  g_live.clear();
}

std::set<std::string> TempDir::Entries() const {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(m_path)) names.insert(e.path().filename().string());
  return names;
}

namespace {
// The first of the engine's threads that convert card times (the source
// and the video threads) running in this process, or empty. They read the
// time zone, and setenv under a reader is undefined behaviour.
std::string RunningEngineThread() {
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    if (std::getline(comm, name) && (name == "tov-source" || name.rfind("tov-video-", 0) == 0)) return name;
  }
  return {};
}
}  // namespace

ScopedTimeZone::ScopedTimeZone(const char* tz) {
  const std::string running = RunningEngineThread();
  if (!running.empty())
    throw std::logic_error("the time zone is set while the engine thread " + running +
                           " runs: set it before the engine starts (a fixture member) or in a child process");
  if (const char* old = std::getenv("TZ")) {
    m_had = true;
    m_old = old;
  }
  setenv("TZ", tz, 1);
  tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
  const std::string running = RunningEngineThread();
  if (!running.empty()) {
    std::fprintf(stderr, "the time zone is restored while the engine thread %s runs: stop the engine first\n",
                 running.c_str());
    std::abort();
  }
  if (m_had)
    setenv("TZ", m_old.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}
