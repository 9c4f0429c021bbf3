/*
 * Turns an engine message into a window message queued to the receiver.
 */
#include "player/ui/EngineMessagePump.h"

#include "player/skin/WindowMessage.h"

void EngineMessagePump::Post(EngineMessage message) {
  PostWindowMessage(m_receiver, message.code, reinterpret_cast<qintptr>(message.controller), message.lParam);
}
