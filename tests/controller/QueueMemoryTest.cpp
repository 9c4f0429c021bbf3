// A start whose queues cannot have their ring memory fails and says so,
// instead of reporting a run in which nothing ever plays.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>

#include "tests/support/EngineDriver.h"
#include "tests/support/TempDir.h"
#include "tools/fixture/StreamFixture.h"

namespace {
// Array allocations of at least this many bytes fail while it is not 0.
std::atomic<std::size_t> g_failArraysFrom{0};

struct FailLargeArrays {
  explicit FailLargeArrays(std::size_t from) { g_failArraysFrom = from; }
  ~FailLargeArrays() { g_failArraysFrom = 0; }
};

void* Allocate(std::size_t n) { return std::malloc(n ? n : 1); }
}  // namespace

// The program's array allocations go through these, so a test can make the
// queues' rings fail as a machine short of memory would.
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  const std::size_t from = g_failArraysFrom.load();
  return from && n >= from ? nullptr : Allocate(n);
}
void* operator new[](std::size_t n) {
  void* p = operator new[](n, std::nothrow);
  if (!p) throw std::bad_alloc();
  return p;
}
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

TEST(QueueMemory, AStartWithoutRingMemoryFailsAndTheNextStartWorks) {
  TempDir dir;
  const StreamFixture f = SmallStreamFixture(3);
  const std::string path = WriteBackupFile(f.card, dir, "short.sd");
  struct Case {
    const char* what;
    std::function<bool(Engine&, const std::vector<const LoadedEntry*>&)> start;
    bool reportsRun;
  };
  const Case cases[] = {
      {"play", [](Engine& e, const auto& b) { return EngPlay(e.ctrl, b[0], 0); }, false},
      {"backup", [&](Engine& e, const auto& b) { return EngBackup(e.ctrl, dir.File("copy.sd"), b.data(), 1); }, true},
      {"export",
       [&](Engine& e, const auto& b) { return EngExport(e.ctrl, dir.File("trip.avi"), b[0], 0, b[0]->Start(), b[0]->Start() + 2); },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine e;
    const auto blocks = e.Open(path);
    ASSERT_FALSE(blocks.empty());
    bool started = false;
    {
      FailLargeArrays failing(kVideoRingBytes);
      started = c.start(e, blocks);
    }
    EXPECT_FALSE(started) << "nothing could be queued";
    EXPECT_NE(EngGetLastError(e.ctrl).find("Not enough memory"), std::string::npos) << EngGetLastError(e.ctrl);
    if (c.reportsRun) {
      EXPECT_EQ(EngGetRunResult(e.ctrl).state, RunState::Failed);
    }

    ASSERT_TRUE(c.start(e, blocks)) << EngGetLastError(e.ctrl);
    EXPECT_TRUE(e.WaitForEnd()) << "the run after memory came back reaches its end";
    EngStop(e.ctrl);
  }
}
