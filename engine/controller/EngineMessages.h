#pragma once
// What the engine tells the user interface, and where it posts it.
//
// Every message carries the controller and, by message, the channel (-1 for
// the whole source), 0, or the path of an export part (an owned copy). The
// engine's threads post; the target must return at once and must not call
// into widgets from the posting thread (the player's target queues the
// message to the GUI thread).

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/run/EngineMessageCodes.h"

class CNlpCtrl;

struct EngineMessage {
  unsigned code = 0;
  CNlpCtrl* controller = nullptr;
  std::int64_t lParam = 0;
  std::string path;  // export messages only
};

class EngineMessageTarget {
 public:
  virtual ~EngineMessageTarget() = default;
  // Called from any engine thread; must not block.
  virtual void Post(EngineMessage message) = 0;
};

// Keeps every message posted to it, for tests and tools. Any thread.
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
