// Start-up and shutdown: what is read from and written to "Config.ini", the
// message box caption, and the hand-over to the older recorder's player.

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <chrono>
#include <thread>

#include "player/app/NoluPlayerApp.h"
#include "player/core/GpsOffsetTable.h"
#include "player/ui/AppMessageBox.h"
#include "player/ui/ControlIds.h"
#include "tests/player/MainDlgFixture.h"

namespace {

// Closes the main window as soon as it runs.
void CloseWhenShown() {
  QTimer::singleShot(0, [] {
    if (CMainDlg* d = theApp.MainDialog()) d->OnCommand(kIdClose);
  });
}

TEST_F(MainDlgFixture, ExitWritesLanguageAndConfiguredModeWithoutAConfigFileAtStart) {
  ASSERT_FALSE(QFile::exists(QString::fromStdString(dir.File("Config.ini"))));
  CloseWhenShown();
  EXPECT_EQ(theApp.InitInstance({"-"}, {1920, 1080}), 0);
  const std::string text = ReadConfigFile();
  EXPECT_NE(text.find("Language File=en_US"), std::string::npos) << text;
  EXPECT_NE(text.find("UIMode=0"), std::string::npos) << text;
  EXPECT_EQ(theApp.MainDialog(), nullptr);
}

TEST_F(MainDlgFixture, ExitKeepsTheConfiguredModeWhenTheScreenForcedAnother) {
  for (const char* mode : {"1", "9"}) {
    WriteConfig(std::string("UIMode=") + mode + "\nLanguage File=xx_XX\n");
    CloseWhenShown();
    theApp.InitInstance({"-"}, {1024, 768});
    const std::string text = ReadConfigFile();
    EXPECT_NE(text.find(std::string("UIMode=") + mode), std::string::npos) << text;
    EXPECT_NE(text.find("Language File=en_US"), std::string::npos) << "no such language file: English";
  }
}

// The map's offset table is read at start only when "GPS_Offset_Auto" is 1.
TEST_F(MainDlgFixture, StartLoadsTheGpsOffsetTableOnlyWhenAskedTo) {
  // One row of one cell: the smallest table the loader accepts.
  QByteArray table("$GPSOFF", 8);
  const double step = 0.5;
  table.append(reinterpret_cast<const char*>(&step), 8);
  const qint64 counts[2] = {1, 1};
  table.append(reinterpret_cast<const char*>(counts), 16);
  table.append(QByteArray(24, '\0')).append(QByteArray("\1\0\0\0\0\0\0\0", 8)).append(QByteArray(48, '\0'));
  QFile file(QString::fromStdString(dir.File("offset_min.bin")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(table);
  file.close();
  struct Case {
    const char* config;
    bool loaded;
  };
  for (const Case& c : {Case{"", true}, Case{"GPS_Offset_Auto=1\n", true}, Case{"GPS_Offset_Auto=2\n", false},
                        Case{"GPS_Offset_Auto=0\n", false}}) {
    SCOPED_TRACE(c.config);
    WriteConfig(c.config);
    g_gpsOffsetTable = CGpsOffsetTable();
    CloseWhenShown();
    theApp.InitInstance({"-"}, {1920, 1080});
    EXPECT_EQ(g_gpsOffsetTable.IsLoaded(), c.loaded);
  }
  g_gpsOffsetTable = CGpsOffsetTable();
}

TEST(AppMessageBox, IsCaptionedWithTheProgramName) {
  QString caption;
  QTimer::singleShot(0, [&] {
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    caption = box->windowTitle();
    box->close();
  });
  AppMessageBox(nullptr, "text");
  EXPECT_EQ(caption, "Tovrin2");
}

// Without an engine there is nothing to show: the user is told, and the
// program ends with a failure code instead of an empty window.
TEST_F(MainDlgFixture, AnEngineThatCannotStartIsReportedAndEndsTheProgram) {
  FakeEngine().failCreate = true;
  QString caption, text;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* w = QApplication::activeModalWidget();
    auto* box = qobject_cast<QMessageBox*>(w);
    if (!box) {
      if (w) w->close();  // anything else modal: not what is expected
      return;
    }
    caption = box->windowTitle();
    text = box->text();
    box->close();
  });
  poll.start(10);
  EXPECT_EQ(theApp.InitInstance({"-"}, {1920, 1080}), 1);
  poll.stop();
  EXPECT_EQ(caption, "Tovrin2");
  EXPECT_EQ(text, "The playback engine could not be started.");
  EXPECT_EQ(FakeEngine().creates, 0);
  EXPECT_EQ(theApp.MainDialog(), nullptr);
}

// The older player is started as a program: a folder name full of shell
// syntax must neither break the start nor run anything else.
TEST_F(MainDlgFixture, OlderPlayerStartsWithoutAShellAndTheViewerClosesInOrder) {
  const QString folder = QString::fromStdString(dir.File("it's $(touch pwned); a \"b\""));
  ASSERT_TRUE(QDir().mkpath(folder + "/old9QK"));
  const QString marker = QString::fromStdString(dir.File("started"));
  QFile script(folder + "/old9QK/Tovrin1");
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  script.write(("#!/bin/sh\ntouch '" + marker + "'\n").toUtf8());
  script.close();
  script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  g_appConfig.UseFolders(folder.toStdString(), dir.File("user"));
  QTimer::singleShot(0, [] {
    QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
    QApplication::sendEvent(theApp.MainDialog(), &f3);
  });
  theApp.InitInstance({"-"}, {1920, 1080});
  for (int i = 0; i < 100 && !QFile::exists(marker); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(QFile::exists(marker));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(dir.File("pwned"))));
  QFile config(folder + "/Config.ini");
  ASSERT_TRUE(config.open(QIODevice::ReadOnly));  // the channel layout was written at start
  const QByteArray text = config.readAll();
  EXPECT_FALSE(text.contains("UIMode")) << "language and mode are not written back";
  EXPECT_FALSE(text.contains("Language File"));
  EXPECT_EQ(FakeEngine().stops, 1);
  EXPECT_EQ(FakeEngine().destroys, 1);
}

TEST_F(MainDlgFixture, MissingOlderPlayerLeavesTheViewerRunning) {
  CMainDlg* d = Open();
  EXPECT_FALSE(d->LaunchOlderPlayer());
  DrainEvents();
  EXPECT_TRUE(d->isVisible());
  EXPECT_FALSE(d->LaunchedOlderPlayer());
}

}  // namespace
