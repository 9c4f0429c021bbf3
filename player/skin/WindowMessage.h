#pragma once
// Messages between windows as queued events on the receiver's thread: the
// skinned controls' notices to their parent dialog, and what the engine
// reports to the main dialog. Each carries a message number and two
// parameters, as the receivers' handlers expect them; lParam is 64 bits on
// every platform, as it carries card seconds.

#include <QEvent>
#include <QObject>
#include <cstdint>

// Skinned radio button -> the other buttons of its group: become unchecked.
inline constexpr unsigned WM_SKINBUTTON_UNCHECK = 0x500;
// Skinned sliders -> parent: wParam the slider's kind, lParam its value.
inline constexpr unsigned WM_SKINSLIDER_PRESSED = 0xC00;
inline constexpr unsigned WM_SKINSLIDER_RELEASED = 0xC01;
inline constexpr unsigned WM_SKINSLIDER_MOVING = 0xC02;
// Volume bitmap slider -> parent: wParam the control id, lParam the position.
inline constexpr unsigned WM_SLIDER_MOVING = 0x28D1;

class WindowMessageEvent : public QEvent {
 public:
  WindowMessageEvent(unsigned message, qintptr wParam, std::int64_t lParam);

  static QEvent::Type EventType();

  unsigned message() const { return m_message; }
  qintptr wParam() const { return m_wParam; }
  std::int64_t lParam() const { return m_lParam; }

 private:
  unsigned m_message;
  qintptr m_wParam;
  std::int64_t m_lParam;
};

// Queues the message for the target; safe from any thread. A null target
// drops the message.
void PostWindowMessage(QObject* target, unsigned message, qintptr wParam = 0, std::int64_t lParam = 0);

// The message an event carries, or null when it is no window message.
const WindowMessageEvent* AsWindowMessage(const QEvent* event);
