#pragma once
// What the engine tells the user interface, and where it posts it.
//
// Every message carries the controller and, by message, the channel (-1 for
// the whole source), 0, or the path of an export part (an owned copy). The
// engine's threads post; the target must return at once and must not call
// into widgets from the posting thread (the player's target queues the
// message to the GUI thread).

#include <cstdint>
#include <string>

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
