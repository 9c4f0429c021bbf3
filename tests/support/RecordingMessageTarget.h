#pragma once
// An engine message target that keeps every message posted to it, for tests
// and benchmarks. Any thread.

#include <condition_variable>
#include <mutex>
#include <vector>

#include "engine/controller/EngineMessages.h"

class RecordingMessageTarget : public EngineMessageTarget {
 public:
  void Post(EngineMessage message) override;

  std::vector<EngineMessage> Messages() const;
  int Count(unsigned code) const;
  int Count(unsigned code, std::int64_t lParam) const;
  // Waits up to `timeoutMs` until `count` messages with the code have come.
  bool WaitFor(unsigned code, int count, int timeoutMs) const;
  void Clear();

 private:
  mutable std::mutex m_lock;
  mutable std::condition_variable m_posted;
  std::vector<EngineMessage> m_messages;  // guarded by m_lock
};
