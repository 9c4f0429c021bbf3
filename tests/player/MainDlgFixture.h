#pragma once
// A main window on the stand-in engine, with its settings in a fresh folder.

#include <gtest/gtest.h>

#include <QFile>
#include <QTextStream>
#include <memory>

#include "player/core/AppConfig.h"
#include "player/ui/MainDlg.h"
#include "tests/player/FakeEngine.h"
#include "tests/player/QtTestApp.h"
#include "tests/support/TempDir.h"

class MainDlgFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFakeEngine();
    g_appConfig.UseFolders(dir.path(), dir.File("user"));
  }
  void TearDown() override { dlg.reset(); }

  void WriteConfig(const std::string& text) {
    QFile f(QString::fromStdString(dir.File("Config.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Text));
    // The text lands inside [Config]; for other sections a test puts their headers into the text
    // itself.
    f.write(QByteArray::fromStdString("[Config]\n" + text));
  }
  std::string ReadConfigFile() {
    QFile f(QString::fromStdString(dir.File("Config.ini")));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
  }
  CMainDlg* Open(QStringList args = {"-"}, ScreenSize screen = {1920, 1080}) {
    // make_unique builds the new window before the old one is released, so tests that open in a
    // loop reset dlg first.
    dlg = std::make_unique<CMainDlg>(std::move(args), screen);
    EXPECT_TRUE(dlg->OnInitDialog());
    dlg->show();
    DrainEvents();
    return dlg.get();
  }

  TempDir dir;
  std::unique_ptr<CMainDlg> dlg;
};
