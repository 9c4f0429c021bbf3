#include "tests/player/PlayerWindow.h"

namespace {

class CardDetectionTest : public PlayerWindowTest {};

int DiskOf(const std::string& source) { return source.rfind("tov2://", 0) == 0 ? std::stoi(source.substr(7)) : -1; }

}  // namespace

// A card arriving while nothing is open plays its first recording; one
// arriving while a card is open is neither opened nor probed; pulling the
// played card lets the next arrival play.
TEST_F(CardDetectionTest, ArrivalPlaysOnlyWhileNoCardIsOpen) {
  zone.emplace("UTC0");
  Open();
  const std::string a = MakeCard("sdb", ScenarioCard("equal"));
  const std::string b = MakeCard("sdc", ScenarioCard("seq-restart"));
  Insert("sdb", a);
  ASSERT_TRUE(WaitFor([&] { return Playing(); }));
  const int diskA = DiskOf(SourcePath());
  EXPECT_EQ(DiskPath(diskA), a);
  EXPECT_EQ(S().cardDisk, diskA);
  EXPECT_EQ(S().autoPlayedDriveText, a);
  EXPECT_EQ(S().currentRecording, 0);
  EXPECT_EQ(S().sourceKind, SourceKind::Removable);
  EXPECT_FALSE(dlg->DiskDlg()->isVisible());
  EXPECT_EQ(dlg->DiskDlg()->RecordList()->topLevelItemCount(), int(S().recordings.Entries().size()));

  Insert("sdc", b);
  Settle();
  EXPECT_EQ(SourcePath(), "tov2://" + std::to_string(diskA));
  EXPECT_EQ(S().cardDisk, diskA);

  Pull("sdb", a);
  ASSERT_TRUE(WaitFor([&] { return S().cardDisk == -1; }));
  EXPECT_TRUE(S().autoPlayedDriveText.empty());
  events->Push({"change", [&] {
                  BlockDeviceRecord d = FakeDisk("sdc", b, 512LL << 20, true);
                  d.properties["DISK_MEDIA_CHANGE"] = "1";
                  return d;
                }()});
  ASSERT_TRUE(WaitFor([&] {
    return SourcePath() == "tov2://" + std::to_string(S().cardDisk) && DiskPath(S().cardDisk) == b && Playing();
  })) << SourcePath();
  EXPECT_TRUE(responder->unexpected.isEmpty()) << responder->unexpected.join("; ").toStdString();
}

// With the source kind "Local Disk" the first local drive with recordings
// plays; removable drives are passed over.
TEST_F(CardDetectionTest, LocalDiskKindPlaysTheFirstLocalDriveWithRecordings) {
  Open();
  dlg->Sources().SetSourceKind(SourceKind::LocalDisk);
  udev->Add(FakeDisk("sdb", MakeCard("sdb", ScenarioCard("equal")), 512LL << 20, true));
  const std::string empty = dir.File("blank.img");
  WriteFile(empty, std::string(4096, '\0'));
  udev->Add(FakeDisk("sdc", empty, 512LL << 20, false));
  const std::string usb = MakeCard("sdd", ScenarioCard("seq-restart"));
  udev->Add(FakeDisk("sdd", usb, 512LL << 20, false));
  events->Push({"add", FakeDisk("sdd", usb, 512LL << 20, false)});
  ASSERT_TRUE(WaitFor([&] { return Playing(); }));
  EXPECT_EQ(DiskPath(S().cardDisk), usb);
  EXPECT_EQ(S().sourceKind, SourceKind::LocalDisk);
  EXPECT_EQ(S().autoPlayedDriveText, usb);
}

// With "AutoPlay" off an arrival opens nothing.
TEST_F(CardDetectionTest, AutoPlayOffOpensNothing) {
  WriteFile(dir.File("Config.ini"), "[Config]\nAutoPlay=0\n");
  Open();
  Insert("sdb", MakeCard("sdb", ScenarioCard("equal")));
  Settle();
  EXPECT_EQ(S().cardDisk, -1);
  EXPECT_TRUE(SourcePath().empty() || DiskOf(SourcePath()) < 0);
}

namespace {
struct PasswordCase {
  const char* name;
  std::vector<CardAccount> accounts;
  std::optional<Credentials> entry;
  bool opens;
  int prompts;
  bool refusedNotice;
};
}  // namespace

// The password table through the real prompt: who may open a card, and
// that a refused card leaves nothing open and nothing stuck.
TEST_F(CardDetectionTest, PasswordDecidesWhetherTheCardOpens) {
  zone.emplace("UTC0");
  const PasswordCase cases[] = {
      {"no passwords", {{"admin", ""}, {"guest", ""}}, std::nullopt, true, 0, false},
      {"account 1", {{"admin", "Secret1"}}, Credentials{"admin", "Secret1"}, true, 1, false},
      {"wrong case", {{"admin", "Secret1"}}, Credentials{"admin", "secret1"}, false, 1, true},
      {"account 2 only", {{"", ""}, {"guest", "Pass2"}}, Credentials{"guest", "Pass2"}, true, 1, false},
      {"empty account never opens", {{"", ""}, {"guest", "Pass2"}}, Credentials{"", ""}, false, 1, true},
      {"cancel", {{"admin", "Secret1"}}, std::nullopt, false, 1, false},
  };
  for (const PasswordCase& c : cases) {
    SCOPED_TRACE(c.name);
    responder = std::make_unique<ModalResponder>();
    if (c.prompts) responder->AnswerPassword(c.entry);
    Open();
    const std::string card = MakeCard("sdb", ScenarioCard("equal"), c.accounts);
    Insert("sdb", card);
    if (c.opens) {
      EXPECT_TRUE(WaitFor([&] { return Playing(); }));
    } else {
      EXPECT_TRUE(WaitFor([&] { return responder->passwordPrompts > 0; }));
      Settle();
      EXPECT_EQ(S().cardDisk, -1);
      EXPECT_TRUE(S().recordings.Empty());
      EXPECT_FALSE(Playing());
      EXPECT_FALSE(S().passwordPassed);
    }
    EXPECT_EQ(responder->passwordPrompts, c.prompts);
    EXPECT_TRUE(responder->passwordMasked);
    if (c.refusedNotice) {
      EXPECT_TRUE(WaitFor([&] { return !responder->notices.isEmpty(); }));
    }
    EXPECT_EQ(responder->notices.contains("Password Protected! Please input right password..."), c.refusedNotice);
    if (!c.opens) {
      // Nothing is stuck: an unprotected card arriving next plays.
      Pull("sdb", card);
      Settle();
      Insert("sdd", MakeCard("sdd", ScenarioCard("equal")));
      EXPECT_TRUE(WaitFor([&] { return Playing(); }));
    }
    dlg.reset();
    udev->Set({});
  }
}

// A card whose disk head differs from the image is offered for repair as it
// opens: No leaves it, Yes rewrites it, and the card plays either way.
TEST_F(CardDetectionTest, DamagedDiskHeadIsRewrittenOnlyAfterYes) {
  zone.emplace("UTC0");
  for (bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    responder = std::make_unique<ModalResponder>();
    responder->AnswerQuestion(yes);
    Open();
    const std::string card = MakeCard("sdb", ScenarioCard("equal"), {}, false);
    Insert("sdb", card);
    ASSERT_TRUE(WaitFor([&] { return Playing(); }));
    EXPECT_EQ(responder->questions.size(), 1);
    BlockDevice f;
    ASSERT_TRUE(f.Open(card, BlockDevice::Access::Read));
    std::vector<std::uint8_t> head(kDiskHeadImageSize);
    ASSERT_TRUE(f.ReadAt(head.data(), head.size(), 0));
    EXPECT_EQ(head == BuildDiskHeadImage(), yes);
    dlg.reset();
    udev->Set({});
  }
}
