/*
 * Stores posted messages in order under one mutex and wakes waiting threads at each post. Counts
 * and waits look at everything kept since the last Clear(), so a message that came before
 * WaitFor() was called counts as well.
 */
#include <algorithm>
#include <chrono>

#include "tests/support/RecordingMessageTarget.h"

void RecordingMessageTarget::Post(EngineMessage message) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_messages.push_back(std::move(message));
  // Wakes all waiters, as they may be waiting for different codes.
  m_posted.notify_all();
}

std::vector<EngineMessage> RecordingMessageTarget::Messages() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_messages;
}

int RecordingMessageTarget::Count(unsigned code) const {
  std::lock_guard<std::mutex> lock(m_lock);
  return int(std::count_if(m_messages.begin(), m_messages.end(), [&](const EngineMessage& m) { return m.code == code; }));
}

int RecordingMessageTarget::Count(unsigned code, std::int64_t lParam) const {
  std::lock_guard<std::mutex> lock(m_lock);
  return int(std::count_if(m_messages.begin(), m_messages.end(),
                           [&](const EngineMessage& m) { return m.code == code && m.lParam == lParam; }));
}

bool RecordingMessageTarget::WaitFor(unsigned code, int count, int timeoutMs) const {
  // A fixed point in time: wake-ups by messages with other codes do not lengthen the wait.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::unique_lock<std::mutex> lock(m_lock);
  const auto enough = [&] {
    return std::count_if(m_messages.begin(), m_messages.end(), [&](const EngineMessage& m) { return m.code == code; }) >=
           count;
  };
  // After a timeout the messages are counted once more, as the last one may have come just then.
  while (!enough())
    if (m_posted.wait_until(lock, deadline) == std::cv_status::timeout) return enough();
  return true;
}

void RecordingMessageTarget::Clear() {
  std::lock_guard<std::mutex> lock(m_lock);
  m_messages.clear();
}
