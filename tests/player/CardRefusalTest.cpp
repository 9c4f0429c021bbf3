// A card the user may not read: auto-play says which device and which right
// is missing, once until the card is pulled, instead of passing it over in
// silence. Run as another user in a child process (needs root to become one).

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>

#include "platform/DriveList.h"
#include "player/core/AppConfig.h"
#include "player/core/CardDetection.h"
#include "tests/player/RecordingUi.h"
#include "tests/support/FakeUdev.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace {

// What the viewer told a user without rights to the card, after an arrival,
// a second arrival and the card's removal and return; "|" between messages.
std::string MessagesAsNobody(const TempDir& dir, const std::string& card) {
  const std::optional<std::string> text = RunAsNobody([&] {
    auto udev = std::make_shared<FakeUdevSource>();
    SetMountTables(dir.File("mountinfo"), dir.File("swaps"));
    SetUdevSource(udev);
    g_appConfig.UseFolders(dir.path(), dir.File("user"));
    PlayerSession s;
    s.ctrl = EngCreate();
    RecordingUi ui;
    PlaybackControl play(s, ui);
    SourceControl sources(s, ui, play);
    CardDetection detect(s, ui, play, sources);
    const BlockDeviceRecord disk = FakeDisk("sdb", card, 512LL << 20, true);
    udev->Add(disk);
    detect.OnDeviceChange({CardEventKind::Arrival, disk.devnode});
    detect.OnDeviceChange({CardEventKind::Arrival, disk.devnode});
    detect.OnDeviceChange({CardEventKind::Removal, disk.devnode});
    detect.OnDeviceChange({CardEventKind::Arrival, disk.devnode});
    std::string out;
    for (const std::string& m : ui.messages) out += (out.empty() ? "" : "|") + m;
    return out;
  });
  return text ? *text : "child failed";
}

}  // namespace

TEST(CardRefusal, AnUnreadableCardIsToldOnceUntilPulled) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
  TempDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  std::ofstream(dir.File("mountinfo")) << "";
  std::ofstream(dir.File("swaps")) << "Filename Type Size Used Priority\n";
  const std::string card = dir.File("sdb.img");
  std::ofstream(card) << std::string(4096, '\0');
  ASSERT_EQ(chmod(card.c_str(), 0600), 0);

  const std::string text = MessagesAsNobody(dir, card);
  const std::string refusal = "cannot open " + card + " for reading: permission denied";
  ASSERT_NE(text.find(refusal), std::string::npos) << text;
  EXPECT_NE(text.find("lacks the read right"), std::string::npos) << text;
  const std::size_t second = text.find(refusal, text.find(refusal) + 1);
  ASSERT_NE(second, std::string::npos) << "told again after it was pulled and came back: " << text;
  EXPECT_EQ(text.find(refusal, second + 1), std::string::npos) << "told once per insertion: " << text;
}
