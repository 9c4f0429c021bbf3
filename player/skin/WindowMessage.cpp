/*
 * Wraps a message number and two parameters in a Qt event of one registered type, by which the
 * receiver recognises it.
 */
#include "player/skin/WindowMessage.h"

#include <QCoreApplication>

WindowMessageEvent::WindowMessageEvent(unsigned message, qintptr wParam, std::int64_t lParam)
    : QEvent(EventType()), m_message(message), m_wParam(wParam), m_lParam(lParam) {}

QEvent::Type WindowMessageEvent::EventType() {
  // Registered once, on first use; a second registration would give a type that earlier events do
  // not match.
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

void PostWindowMessage(QObject* target, unsigned message, qintptr wParam, std::int64_t lParam) {
  // postEvent takes ownership, so the event must come from new.
  if (target) QCoreApplication::postEvent(target, new WindowMessageEvent(message, wParam, lParam));
}

const WindowMessageEvent* AsWindowMessage(const QEvent* event) {
  return event && event->type() == WindowMessageEvent::EventType()
             ? static_cast<const WindowMessageEvent*>(event)
             : nullptr;
}
