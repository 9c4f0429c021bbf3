#pragma once
// A message target for the benchmarks: waits for the end of a run and drops
// every other message at once, as cheaply as the player's queued events.

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "engine/controller/EngineMessages.h"

class EndOfRun : public EngineMessageTarget {
 public:
  void Post(EngineMessage m) override {
    if (m.code != WM_DATA_END) return;
    std::lock_guard<std::mutex> lock(m_lock);
    m_ended = true;
    m_cond.notify_all();
  }
  // True when the run ended within the time; the next wait waits for the next end.
  bool Wait(int timeoutMs) {
    std::unique_lock<std::mutex> lock(m_lock);
    const bool ended = m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_ended; });
    m_ended = false;
    return ended;
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_cond;
  bool m_ended = false;
};
