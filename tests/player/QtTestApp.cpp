/*
 * Gives widget tests one shared QApplication, sends made-up events to widgets and compares images.
 * A global test environment, registered during static initialization, creates the application
 * before the first test. The Send helpers return after the widget has handled the event, while
 * DrainEvents and WaitUntil run what was posted to the event loop.
 */
#include "tests/player/QtTestApp.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <gtest/gtest.h>

#include "tests/support/QuickExit.h"

namespace {

// The application exists before any fixture builds its widgets.
class QtAppEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { EnsureQtApp(); }
  void TearDown() override { ExitWithoutTeardownAfterResults(); }
};

// googletest takes ownership of the environment; the variable exists so that its initializer
// performs the registration.
const auto* const kQtAppEnvironment = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment);

}  // namespace

QApplication& EnsureQtApp() {
  // QApplication keeps references to argc and argv, so they must live as long as it does.
  static int argc = 1;
  static char name[] = "player_tests";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* app = [] {
    // The main window holds a web page (the map): QtWebEngine wants this first.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return new QApplication(argc, argv);
  }();
  return *app;
}

void SendMouse(QWidget* w, QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
  const QPointF global = w->mapToGlobal(pos);
  // No button causes a move, so the default arguments give a drag with the left button held; pass
  // NoButton as buttons for a hover.
  if (type == QEvent::MouseMove) button = Qt::NoButton;
  if (type == QEvent::MouseButtonRelease) buttons = Qt::NoButton;
  QMouseEvent e(type, pos, pos, global, button, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

void SendEnter(QWidget* w) {
  const QPointF p(1, 1);
  QEnterEvent e(p, p, w->mapToGlobal(p));
  QApplication::sendEvent(w, &e);
}

void SendLeave(QWidget* w) {
  QEvent e(QEvent::Leave);
  QApplication::sendEvent(w, &e);
}

void DrainEvents() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

bool WaitUntil(const std::function<bool()>& done, int ms) {
  QDeadlineTimer deadline(ms);
  // The condition is tested before the deadline, so ms = 0 still succeeds when it already holds.
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

bool MessageRecorder::event(QEvent* e) {
  if (const WindowMessageEvent* m = AsWindowMessage(e)) {
    messages.push_back({m->message(), m->wParam(), m->lParam()});
    return true;
  }
  return QWidget::event(e);
}

int MaxPixelDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return 255;
  // One shared format lets rows be read as QRgb: 0xFF102030 against 0xFF10282C differs by 8 in
  // green and 4 in blue, giving 8.
  const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
  int worst = 0;
  for (int row = 0; row < x.height(); ++row) {
    const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
    const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
    for (int col = 0; col < x.width(); ++col) {
      worst = std::max({worst, std::abs(qRed(p[col]) - qRed(q[col])), std::abs(qGreen(p[col]) - qGreen(q[col])),
                        std::abs(qBlue(p[col]) - qBlue(q[col])), std::abs(qAlpha(p[col]) - qAlpha(q[col]))});
    }
  }
  return worst;
}
