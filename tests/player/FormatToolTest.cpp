#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "config/core/CardFormat.h"
#include "engine/storage/CardHeaderIo.h"
#include "engine/storage/CardLayout.h"
#include "player/core/CardPassword.h"
#include "platform/BlockDevice.h"
#include "player/ui/CardPicker.h"
#include "player/ui/ControlIds.h"
#include "player/ui/FormatDlg.h"
#include "tests/config/UsedCardImage.h"
#include "tests/player/PlayerWindow.h"
#include "tests/support/LoopDevice.h"

namespace {

constexpr std::int64_t kCylinder = 255 * 63 * 512;
constexpr std::int64_t kCardBytes = 330 * kCylinder;  // just over the 129 blocks a format needs
constexpr std::uint32_t kOldCardId = 777;

// A used card (password "secret") in a sparse image attached as a loop
// device, listed as the card of a removable reader.
class FormatToolTest : public PlayerWindowTest {
 protected:
  void SetUp() override {
    PlayerWindowTest::SetUp();
    if (geteuid() != 0) GTEST_SKIP() << "loop devices need root";
    image = dir.File("card.img");
    WriteUsedCardImage(image, kCardBytes, kOldCardId, "fleet", "secret");
    if (const std::string why = loop.Attach(image); !why.empty()) GTEST_SKIP() << why;
    struct stat st {};
    ASSERT_EQ(stat(loop.device().c_str(), &st), 0);
    BlockDeviceRecord reader = FakeDisk("sdx", loop.device(), kCardBytes, true);
    reader.major = major(st.st_rdev);  // the device the format opens is the one listed
    reader.minor = minor(st.st_rdev);
    Open();
    udev->Set({reader});  // after the start-up scan, which would play it
  }

  // The format tool open, the card picked from the removable list.
  static CFormatDlg* PickCard(CMainDlg* main) {
    auto* tool = main->findChild<CFormatDlg*>();
    if (!tool) return nullptr;
    tool->findChild<QRadioButton*>("1053")->click();
    tool->RemovableList()->aboutToDrop();
    if (tool->RemovableList()->count() != 1) return nullptr;
    tool->RemovableList()->setCurrentIndex(0);
    return tool;
  }

  // Every place a format or a restore writes first: the disk head and the
  // partition behind it, both header copies, the index, the settings
  // sector and the first data block.
  std::vector<std::uint8_t> WrittenPlaces() const {
    std::vector<std::uint8_t> out;
    BlockDevice disk;
    if (!disk.Open(image, BlockDevice::Access::Read)) return out;
    for (std::int64_t at : {std::int64_t(0), card::kHeaderCopy1, card::kHeaderCopy2, card::kIndexCopy1,
                            card::kIndexCopy2, card::kSettingsSector, card::kDataStart}) {
      const std::size_t n = at == 0 ? std::size_t(2) << 20 : 4096;
      const std::size_t from = out.size();
      out.resize(from + n);
      if (!disk.ReadAt(out.data() + from, n, at)) return {};
    }
    return out;
  }

  std::string image;
  LoopDevice loop;
};

}  // namespace

// The Format command as a user meets it: the card reader's card picked from
// the list, a question naming the disk, the card's password, the progress,
// no closing while it writes, and the finished notice.
TEST_F(FormatToolTest, FormatsThePickedCardAfterTheQuestionAndThePassword) {
  responder->AnswerQuestion(true);
  responder->AnswerPassword(Credentials{"fleet", "secret"});

  bool stayedOpen = false, finished = false;
  QTimer::singleShot(0, dlg.get(), [&] {
    CFormatDlg* tool = PickCard(dlg.get());
    ASSERT_TRUE(tool);
    tool->findChild<QPushButton*>("1")->click();
    const bool busy = tool->Busy();
    tool->reject();
    stayedOpen = !busy || tool->isVisible();
    finished = WaitFor([&] { return responder->notices.contains(kFormatFinishedText); }, 300000);
    tool->reject();
  });
  dlg->OnCommand(kIdFormat);

  EXPECT_TRUE(finished) << responder->notices.join(" | ").toStdString();
  EXPECT_TRUE(stayedOpen) << "closed while writing";
  ASSERT_EQ(responder->questions.size(), 1);
  EXPECT_EQ(responder->questions[0].toStdString(),
            "Format this disk - " + loop.device() + " (Fake Reader, 2.7 GB, not mounted)?");
  EXPECT_EQ(responder->passwordPrompts, 1);
  EXPECT_TRUE(responder->unexpected.isEmpty()) << responder->unexpected.join(" | ").toStdString();
  EXPECT_EQ(S().cardDisk, -1);
  CStoReader disk;
  ASSERT_TRUE(disk.OpenFile(image, CStoReader::kRead));
  CardHeader header{};
  ASSERT_TRUE(ReadCardHeader(disk, &header));
  EXPECT_EQ(header.cardId, kOldCardId + 5);
}

// A wrong or cancelled password ends a format or a restore before the
// worker starts: the card is not written at all, and the tool stays ready.
TEST_F(FormatToolTest, ARefusedPasswordWritesNothing) {
  struct Case {
    const char* name;
    const char* button;
    std::optional<Credentials> entered;
    bool refusedNotice;
  } cases[] = {
      {"format, wrong password", "1", Credentials{"fleet", "guess"}, true},
      {"restore, wrong password", "1105", Credentials{"fleet", "guess"}, true},
      {"format, prompt cancelled", "1", std::nullopt, false},
      {"restore, wrong account", "1105", Credentials{"guest", "secret"}, true},
  };
  const std::vector<std::uint8_t> before = WrittenPlaces();
  ASSERT_FALSE(before.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const qsizetype notices = responder->notices.size(), prompts = responder->passwordPrompts;
    responder->AnswerQuestion(true);
    responder->AnswerPassword(c.entered);
    bool started = true, ready = false;
    QTimer::singleShot(0, dlg.get(), [&] {
      CFormatDlg* tool = PickCard(dlg.get());
      ASSERT_TRUE(tool);
      tool->findChild<QPushButton*>(c.button)->click();
      started = tool->Busy();
      ready = WaitFor([&] { return responder->ScriptDone(); });
      Settle(100);
      ready = ready && !tool->Busy() && tool->findChild<QPushButton*>(c.button)->isEnabled();
      WaitFor([&] { return !tool->Busy(); }, 300000);  // a job started by mistake must end before the tool closes
      tool->reject();
    });
    dlg->OnCommand(kIdFormat);
    EXPECT_FALSE(started) << "the job started";
    EXPECT_TRUE(ready);
    EXPECT_EQ(responder->passwordPrompts, prompts + 1);
    EXPECT_EQ(responder->notices.size(), notices + (c.refusedNotice ? 1 : 0)) << responder->notices.join(" | ").toStdString();
    if (c.refusedNotice && responder->notices.size() > notices) {
      EXPECT_EQ(responder->notices.back().toStdString(), kPasswordRefusedText);
    }
    EXPECT_TRUE(responder->unexpected.isEmpty()) << responder->unexpected.join(" | ").toStdString();
    EXPECT_EQ(WrittenPlaces(), before);
  }
  CStoReader disk;
  ASSERT_TRUE(disk.OpenFile(image, CStoReader::kRead));
  CardHeader header{};
  ASSERT_TRUE(ReadCardHeader(disk, &header));
  EXPECT_EQ(header.cardId, kOldCardId);
}
