#pragma once
// The viewer's main window on the real engine, offscreen, with a fake udev
// whose disks are card images, and a responder for its dialogs.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTreeWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "config/core/CardSettings.h"
#include "config/core/DiskHeadImage.h"
#include "engine/controller/EngineApi.h"
#include "platform/BlockDevice.h"
#include "platform/DiskRegistry.h"
#include "platform/DriveList.h"
#include "player/core/AppConfig.h"
#include "player/core/CardDetection.h"
#include "player/core/DiskHeadRepair.h"
#include "player/core/PlaybackControl.h"
#include "player/core/SourceControl.h"
#include "player/ui/DiskDlg.h"
#include "player/ui/MainDlg.h"
#include "tests/player/ModalResponder.h"
#include "tests/player/QtTestApp.h"
#include "tests/support/FakeUdev.h"
#include "tests/support/TempDir.h"
#include "tools/fixture/Scenarios.h"

struct CardAccount {
  const char* user;
  const char* password;
};

// Block k of 16 plain chunks (no streams), 5 a second: its first event slot
// of `slotType`; a locked block starts a recording of its own.
inline FixtureBlock ListedBlock(int k, WallSeconds start, std::uint16_t slotType, bool locked) {
  FixtureBlock b = MakeBlocks({k, std::uint32_t(k + 1), std::uint32_t(k * 16 + 1), start, 1, 16, 1, 5})[0];
  b.chunks[0].eventType = slotType;
  b.chunks[3].locked = locked;
  return b;
}

class PlayerWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureQtApp();
    g_appConfig.UseFolders(dir.path(), dir.File("user"));
    WriteFile(dir.File("mountinfo"), "");
    WriteFile(dir.File("swaps"), "Filename Type Size Used Priority\n");
    SetMountTables(dir.File("mountinfo"), dir.File("swaps"));
    SetUdevSource(udev);
    ClearDisks();
    responder = std::make_unique<ModalResponder>();
  }
  void TearDown() override {
    dlg.reset();
    zone.reset();  // once the engine's threads are gone
    responder.reset();
    SetUdevSource(nullptr);
    SetMountTables("/proc/self/mountinfo", "/proc/swaps");
    ClearDisks();
  }

  static void WriteFile(const std::string& path, const std::string& text) {
    BlockDevice f;
    ASSERT_TRUE(f.Open(path, BlockDevice::Access::ReadWrite, true));
    ASSERT_TRUE(f.Resize(0));
    if (!text.empty()) {
      ASSERT_TRUE(f.WriteAt(text.data(), text.size(), 0));
    }
  }

  CMainDlg* Open(QStringList args = {}) {
    dlg = std::make_unique<CMainDlg>(std::move(args), ScreenSize{1920, 1080});
    auto source = std::make_unique<FakeBlockEventSource>();
    events = source.get();
    dlg->WatchCards(std::move(source));
    EXPECT_TRUE(dlg->OnInitDialog());
    dlg->show();
    DrainEvents();
    return dlg.get();
  }

  // A card image in a reader, not yet announced. Accounts go into its
  // settings sector; `head` writes the disk-head image at its start.
  std::string MakeCard(const std::string& sysname, const CardFixture& card, std::vector<CardAccount> accounts = {},
                       bool head = true) {
    const std::string path = dir.File(sysname + ".img");
    std::string error;
    EXPECT_TRUE(WriteCardImage(card, path, &error)) << error;
    CStoReader disk;
    EXPECT_TRUE(disk.OpenFile(path, CStoReader::kReadWrite));
    if (head) {
      const auto image = BuildDiskHeadImage();
      EXPECT_TRUE(disk.Seek(0) && disk.Write(image.data(), image.size()));
    }
    if (!accounts.empty()) {
      CardSettingsBlock b{};
      InitCardSettings(&b, card.cardId);
      for (std::size_t k = 0; k < accounts.size() && k < 2; ++k) {
        SetFieldText(b.userName[k], accounts[k].user);
        SetFieldText(b.password[k], accounts[k].password);
      }
      EXPECT_TRUE(SaveCardSettings(disk, &b));
    }
    return path;
  }

  // The reader reports the card as inserted (or pulled).
  void Insert(const std::string& sysname, const std::string& path) {
    BlockDeviceRecord d = FakeDisk(sysname, path, 512LL << 20, true);
    udev->Add(d);
    d.properties["DISK_MEDIA_CHANGE"] = "1";
    events->Push({"change", d});
  }
  void Pull(const std::string& sysname, const std::string& path) {
    udev->Remove(sysname);
    events->Push({"remove", FakeDisk(sysname, path, 0, true)});
  }

  // Long enough for a play to start on a loaded machine; a wait that meets
  // its condition returns at once, so only a failing test takes this long.
  static constexpr int kDeadlineMs = 30000;

  // Runs the window's events until `done` or the deadline.
  static bool WaitFor(const std::function<bool()>& done, int ms = kDeadlineMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      QApplication::processEvents(QEventLoop::AllEvents, 5);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  // Lets queued work (the card watcher's settle time, deferred steps) run.
  static void Settle(int ms = 300) {
    WaitFor([] { return false; }, ms);
  }

  PlayerSession& S() { return dlg->Session(); }
  std::string SourcePath() { return EngGetSourcePath(dlg->Controller()); }
  bool Playing() { return dlg->Playback().Playing(); }

  TempDir dir;
  // The time zone of a test: set before the window (and its engine) starts.
  std::optional<ScopedTimeZone> zone;
  std::shared_ptr<FakeUdevSource> udev = std::make_shared<FakeUdevSource>();
  FakeBlockEventSource* events = nullptr;
  std::unique_ptr<CMainDlg> dlg;
  std::unique_ptr<ModalResponder> responder;
};
