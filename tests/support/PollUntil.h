#pragma once
// A test's wait for a condition another thread brings about: polled until it
// holds or the deadline passes. The deadline is long enough for a loaded
// machine; a wait whose condition comes returns at once, so only a failing
// test waits it out.

#include <chrono>
#include <functional>
#include <thread>

inline constexpr int kPollDeadlineMs = 30000;

[[nodiscard]] inline bool PollUntil(const std::function<bool()>& done, int timeoutMs = kPollDeadlineMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}
