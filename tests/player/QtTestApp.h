#pragma once
// One QApplication for a test program, made on first use, and the small
// event helpers the widget tests share. Offscreen unless told otherwise.

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>
#include <functional>
#include <vector>

#include "player/skin/WindowMessage.h"

QApplication& EnsureQtApp();

// Delivers a mouse event straight to the widget (local position).
void SendMouse(QWidget* w, QEvent::Type type, QPointF pos, Qt::MouseButton button = Qt::LeftButton,
               Qt::MouseButtons buttons = Qt::LeftButton);
void SendEnter(QWidget* w);
void SendLeave(QWidget* w);
void DrainEvents();
// Runs the event loop until `done` or `ms` have passed; false at the deadline.
bool WaitUntil(const std::function<bool()>& done, int ms);

// A parent that keeps every window message it receives, in order.
class MessageRecorder : public QWidget {
 public:
  struct Message {
    unsigned message;
    qintptr wParam;
    std::int64_t lParam;
    bool operator==(const Message&) const = default;
  };
  explicit MessageRecorder(QWidget* parent = nullptr) : QWidget(parent) {}
  std::vector<Message> messages;
  std::vector<Message> Take() {
    DrainEvents();
    return std::exchange(messages, {});
  }

 protected:
  bool event(QEvent* e) override;
};

// Largest difference of any channel between two images of one size; 255
// when the sizes differ.
int MaxPixelDifference(const QImage& a, const QImage& b);
