#pragma once
// The engine's messages to the main window. The engine's threads post here;
// each message is queued to the window's GUI thread as a window message
// (wParam the controller, lParam the channel or 0). The receiver must
// outlive the engine, which the main window's tear-down order ensures.

#include <QObject>

#include "engine/controller/EngineMessages.h"

class EngineMessagePump : public EngineMessageTarget {
 public:
  explicit EngineMessagePump(QObject* receiver) : m_receiver(receiver) {}

  // Any thread; returns at once.
  void Post(EngineMessage message) override;

 private:
  QObject* const m_receiver;
};
