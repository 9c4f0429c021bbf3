#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "config/core/CardFormat.h"
#include "engine/storage/CardHeaderIo.h"
#include "engine/storage/CardLayout.h"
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

}  // namespace

// The Format command as a user meets it: the card reader's card picked from
// the list, a question naming the disk, the card's password, the progress,
// no closing while it writes, and the finished notice.
TEST_F(PlayerWindowTest, FormatToolFormatsThePickedCardAfterTheQuestionAndThePassword) {
  if (geteuid() != 0) GTEST_SKIP() << "loop devices need root";
  const std::string image = dir.File("card.img");
  WriteUsedCardImage(image, kCardBytes, kOldCardId, "fleet", "secret");
  LoopDevice loop;
  if (const std::string why = loop.Attach(image); !why.empty()) GTEST_SKIP() << why;
  struct stat st {};
  ASSERT_EQ(stat(loop.device().c_str(), &st), 0);
  BlockDeviceRecord reader = FakeDisk("sdx", loop.device(), kCardBytes, true);
  reader.major = major(st.st_rdev);  // the device the format opens is the one listed
  reader.minor = minor(st.st_rdev);
  Open();
  udev->Set({reader});  // after the start-up scan, which would play it
  responder->AnswerQuestion(true);
  responder->AnswerPassword(Credentials{"fleet", "secret"});

  bool stayedOpen = false, finished = false;
  QTimer::singleShot(0, dlg.get(), [&] {
    auto* tool = dlg->findChild<CFormatDlg*>();
    ASSERT_TRUE(tool);
    tool->findChild<QRadioButton*>("1053")->click();
    tool->RemovableList()->aboutToDrop();
    ASSERT_EQ(tool->RemovableList()->count(), 1);
    tool->RemovableList()->setCurrentIndex(0);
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
