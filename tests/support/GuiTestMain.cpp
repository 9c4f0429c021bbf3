// main() for test programs that draw text or play sound: Qt needs an
// application object (offscreen) before fonts or audio devices are used.

#include <gtest/gtest.h>

#include <QGuiApplication>

#include "tests/support/QuickExit.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QGuiApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return FinishTestProgram(RUN_ALL_TESTS());
}
