#pragma once
// Drives the engine through its flat interface the way the dialogs do
// (header only: for the test programs that link the engine).

#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/controller/EngineApi.h"
#include "engine/controller/EngineMessages.h"
#include "engine/controller/NlpCtrl.h"
#include "tests/support/RecordingMessageTarget.h"
#include "engine/storage/CardIndex.h"
#include "tests/support/DemoBackupFile.h"
#include "tests/support/PollUntil.h"
#include "tests/support/TempDir.h"
#include "tools/fixture/StreamFixture.h"

// A controller with a recording message target, destroyed at the end.
struct Engine {
  RecordingMessageTarget messages;
  CNlpCtrl* ctrl = EngCreate();

  Engine() { EngSetNotifyWindow(ctrl, &messages, 0); }
  ~Engine() { EngDestroy(ctrl); }

  // Opens the source and lists its recorded blocks (without the speculative one).
  std::vector<const LoadedEntry*> Open(const std::string& path) {
    std::vector<const LoadedEntry*> blocks;
    EXPECT_NE(EngOpenSource(ctrl, path), kSourceNone) << path;
    for (const LoadedEntry* e = EngReadIndex(ctrl); e; e = EngNextEntry(ctrl, e))
      if (!e->speculative) blocks.push_back(e);
    return blocks;
  }
  // Waits for the end of a run (the source's end-of-data message).
  bool WaitForEnd(int timeoutMs = 20000) { return messages.WaitFor(WM_DATA_END, 1, timeoutMs) && Ended(); }
  bool Ended() const { return messages.Count(WM_DATA_END, -1) >= 1; }
};

// Holds the source thread at the n-th trailer message until the run is stopped.
class HoldAtTrailer : public RecordingMessageTarget {
 public:
  HoldAtTrailer(int n, CNlpCtrl** ctrl) : m_n(n), m_ctrl(ctrl) {}
  void Post(EngineMessage m) override {
    const bool hold = m.code == WM_TRAILER_READY && ++m_seen == m_n;
    RecordingMessageTarget::Post(std::move(m));
    if (!hold) return;
    m_held = true;
    // Held until the test stops the run; a test that never does fails on its own wait, not here.
    (void)PollUntil([this] { return !(*m_ctrl)->Source().IsRunning(); }, 60000);
  }
  std::atomic<bool> m_held{false};

 private:
  const int m_n;
  CNlpCtrl** m_ctrl;
  int m_seen = 0;  // source thread only
};

inline std::string ReadBytes(const std::string& path, std::int64_t at, std::size_t n) {
  std::ifstream f(path, std::ios::binary);
  f.seekg(at);
  std::string s(n, '\0');
  f.read(s.data(), std::streamsize(n));
  return f ? s : std::string();
}

// A fixture's card as a backup file in `dir`.
inline std::string WriteBackupFile(const CardFixture& card, const TempDir& dir, const std::string& name) {
  std::string error;
  EXPECT_TRUE(WriteSdFile(card, dir.File(name), false, &error)) << error;
  return dir.File(name);
}
