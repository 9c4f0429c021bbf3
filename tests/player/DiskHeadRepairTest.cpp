/*
 * Runs RepairCardHead against cards kept in plain image files and against a loop device, and
 * checks the outcome, the number of tries, the messages and the bytes left behind. HeadImage
 * supplies what to write, OfferedCard lists an image as a disk and yields the number the repair
 * takes, Answer plays the user and counts the questions, and ReadBytes looks at the result. The
 * udev source, the mount tables and the disk numbers are shared by the whole process, so they are
 * set before EnumerateDrives runs and put back before the next test.
 */
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <csignal>
#include <fstream>

#include "engine/storage/CardHeaderIo.h"
#include "platform/BlockDevice.h"
#include "platform/DiskRegistry.h"
#include "platform/DriveList.h"
#include "player/core/DiskHeadRepair.h"
#include "tests/support/FakeUdev.h"
#include "tests/support/LoopDevice.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"
#include "tools/fixture/Scenarios.h"

namespace {

// A disk-head image as the format tool lays it out: one partition entry and
// the boot signatures, the rest a pattern so that partial writes show.
std::vector<std::uint8_t> HeadImage() {
  std::vector<std::uint8_t> image(kDiskHeadImageSize);
  // The byte value repeats only every 256 bytes (3, 10, 17, ...), and zeroed areas stand out
  // against it.
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = std::uint8_t(i * 7 + 3);
  const std::uint8_t entry[16] = {0x00, 0x20, 0x21, 0x00, 0x0C, 0xFE, 0xFF, 0xFF,
                                  0x00, 0x08, 0x00, 0x00, 0x00, 0xF8, 0x02, 0x00};
  std::copy(std::begin(entry), std::end(entry), image.begin() + 446);
  // Clears bytes 462 to 509, the room for three more 16-byte entries, which would otherwise hold
  // pattern bytes and read as partitions.
  std::fill(image.begin() + 462, image.begin() + 510, 0);
  image[510] = 0x55;
  image[511] = 0xAA;
  return image;
}

// Failures are reported with EXPECT because ASSERT cannot be used in a function that returns a
// value; the caller then gets whatever is in the buffer, zeros if nothing was read.
std::vector<std::uint8_t> ReadBytes(const std::string& path, std::int64_t offset, std::size_t n) {
  BlockDevice d;
  std::vector<std::uint8_t> out(n);
  EXPECT_TRUE(d.Open(path, BlockDevice::Access::Read));
  EXPECT_TRUE(d.ReadAt(out.data(), n, offset));
  return out;
}

// A recorder card image offered by a fake card reader as disk N.
struct OfferedCard {
  // Declared first and so destroyed last: the destructor body turns the shared tables away from
  // these paths while the directory still exists.
  TempDir dir;
  std::shared_ptr<FakeUdevSource> udev = std::make_shared<FakeUdevSource>();
  BlockDeviceRecord disk;
  std::string image;
  // Stays -1 if EnumerateDrives puts the disk in neither list.
  int number = -1;

  explicit OfferedCard(bool recorderCard = true, bool removable = true, bool usb = true) {
    image = dir.File("card.img");
    if (recorderCard) {
      std::string error;
      EXPECT_TRUE(WriteCardImage(ScenarioCard("equal"), image, &error)) << error;
    } else {
      std::ofstream(image).close();
      // 4 MiB that read as zeros, so there is no card header to find.
      EXPECT_EQ(truncate(image.c_str(), 4 << 20), 0);
    }
    std::ofstream(dir.File("mountinfo")).close();
    std::ofstream(dir.File("swaps")) << "Filename Type Size Used Priority\n";
    SetMountTables(dir.File("mountinfo"), dir.File("swaps"));
    // Numbers left over from an earlier card must go before EnumerateDrives hands out new ones.
    ClearDisks();
    disk = FakeDisk("sdx", image, 256LL << 20, removable, usb);
    udev->Set({disk, FakePartition(disk, 1, dir.File("card.img-part1"))});
    SetUdevSource(udev);
    DriveLists lists;
    EXPECT_TRUE(EnumerateDrives(&lists));
    for (auto* l : {&lists.removable, &lists.local})
      for (const auto& e : *l) number = e.diskNumber;
  }
  ~OfferedCard() {
    SetUdevSource(nullptr);
    SetMountTables("/proc/self/mountinfo", "/proc/swaps");
    ClearDisks();
  }
  // Rewrites the mount table that the constructor left empty, so a second call replaces the first
  // mount. Only the table's text changes: nothing is mounted and the directory need not exist. The
  // partition is rebuilt just for its device numbers, hence the empty path.
  void MountPartition(const std::string& at) {
    const auto part = FakePartition(disk, 1, "");
    std::ofstream(dir.File("mountinfo")) << "90 32 " << part.major << ":" << part.minor << " / " << at << " rw - vfat "
                                         << dir.File("card.img-part1") << " rw\n";
  }
};

// The counter is held by pointer and must outlive the returned prompts. It adds up over several
// repairs, which lets a test show that a later one asked nothing.
RepairPrompts Answer(bool yes, int* asked) {
  return {[yes, asked](const std::string& q) {
    EXPECT_EQ(q, kRepairQuestionText);
    ++*asked;
    return yes;
  }};
}

}  // namespace

// A damaged head is rewritten after a Yes; the card's own data stays; a
// second check then finds the table equal and writes nothing.
TEST(DiskHeadRepair, RewritesADamagedHeadAfterYesAndLeavesAnEqualOne) {
  OfferedCard card;
  ASSERT_GT(card.number, 0);
  const auto image = HeadImage();
  int asked = 0;
  RepairResult r = RepairCardHead({card.number, true, -1}, image, Answer(true, &asked));
  EXPECT_EQ(r.outcome, RepairOutcome::Rewritten) << r.detail;
  EXPECT_EQ(r.tries, 1);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(ReadBytes(card.image, 0, image.size()), image);
  // The bytes just compared are all HeadImage's, so a header that still reads shows that the write
  // ended short of the card's own data.
  CardHeader header{};
  EXPECT_TRUE(ReadCardHeader(card.number, &header));

  struct stat before {};
  stat(card.image.c_str(), &before);
  r = RepairCardHead({card.number, true, -1}, image, Answer(true, &asked));
  EXPECT_EQ(r.outcome, RepairOutcome::Unchanged);
  // Still 1 from the first repair: an equal head is recognised before the user is asked.
  EXPECT_EQ(asked, 1);
  struct stat after {};
  stat(card.image.c_str(), &after);
  EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
}

// Every road that must leave the disk as it was, with what the user is told.
TEST(DiskHeadRepair, RefusesOrDeclinesWithoutWriting) {
  const auto image = HeadImage();
  // Each row spoils one condition of an otherwise repairable card. The "no way to ask" row sets
  // answer to true, but its prompts are empty, so that answer is never used.
  struct Case {
    const char* name;
    bool recorderCard, removable, usb;
    bool answer;
    bool noPrompt;
    bool mounted;
    bool runsFromCard;
    RepairOutcome outcome;
    const char* text;
    const char* detail;
  } cases[] = {
      {"No", true, true, true, false, false, false, false, RepairOutcome::Declined, "", ""},
      {"no way to ask counts as No", true, true, true, true, true, false, false, RepairOutcome::Declined, "", ""},
      {"not a recorder card", false, true, true, true, false, false, false, RepairOutcome::Refused, "",
       "carries no recorder card header"},
      {"internal disk", true, false, false, true, false, false, false, RepairOutcome::Refused, "", "never written"},
      {"mounted", true, true, true, true, false, true, false, RepairOutcome::Refused, "",
       "is mounted at /media/me/card"},
      {"program runs from the card", true, true, true, true, false, false, true, RepairOutcome::Refused,
       kRepairRunsFromCardText, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OfferedCard card(c.recorderCard, c.removable, c.usb);
    if (c.mounted) card.MountPartition("/media/me/card");
    const int number = card.number > 0 ? card.number : 7;
    // A disk that enumeration did not list has no number, so it is entered by hand as disk 7;
    // otherwise the repair would stop at an unknown disk instead of the reason under test.
    if (card.number < 0) MapDisk(7, card.image);
    const auto before = ReadBytes(card.image, 0, 4096);
    int asked = 0;
    RepairPrompts prompts = c.noPrompt ? RepairPrompts{} : Answer(c.answer, &asked);
    const RepairResult r = RepairCardHead({number, true, c.runsFromCard ? number : -1}, image, prompts);
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_EQ(r.text, c.text);
    // The text must match in full, but the detail only in part: searching for "" gives position 0,
    // so rows with an empty detail accept any wording.
    EXPECT_NE(r.detail.find(c.detail), std::string::npos) << r.detail;
    // Zero tries means that no write was even attempted, which the byte comparison of the first
    // 4096 bytes alone could not show.
    EXPECT_EQ(r.tries, 0);
    EXPECT_EQ(ReadBytes(card.image, 0, 4096), before);
  }
}

// A write that stops short is tried three times, the head wiped before each
// retry, and reported with the re-insert message and the system's reason.
TEST(DiskHeadRepair, AShortWriteIsRetriedAndReported) {
  OfferedCard card;
  ASSERT_GT(card.number, 0);
  // The default action of this signal ends the process. Ignored, it lets the write past the limit
  // fail with an error that the repair can report.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  // Only the soft limit is lowered, so it can be raised again without privileges. The card image
  // was written earlier and is not affected.
  small.rlim_cur = 600 * 1024;  // writes past this offset stop short
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  int asked = 0;
  const RepairResult r = RepairCardHead({card.number, true, -1}, HeadImage(), Answer(true, &asked));
  // Restored ahead of the checks, since the limit covers every file the process writes, not just
  // the card image.
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_EQ(r.outcome, RepairOutcome::Failed);
  EXPECT_EQ(r.tries, kRepairTries);
  EXPECT_EQ(r.text, kRepairReinsertText);
  EXPECT_NE(r.detail.find("cannot write " + card.image), std::string::npos) << r.detail;
  EXPECT_NE(r.detail.find("too large"), std::string::npos) << r.detail;
}

// On real block devices: the format tool's write without a check fills a
// small device only partly and says so; a device whose file system is
// mounted is refused, and the kernel refuses it too.
TEST(DiskHeadRepair, RealDevicesShortAndMounted) {
  TempDir dir;
  const std::string small = dir.File("small.img");
  std::ofstream(small).close();
  // 512 KiB is less than the head image, so the write runs off the end of the device.
  ASSERT_EQ(truncate(small.c_str(), 512 * 1024), 0);
  LoopDevice loop;
  const std::string why = loop.Attach(small);
  if (!why.empty()) GTEST_SKIP() << why;
  struct stat st {};
  ASSERT_EQ(stat(loop.device().c_str(), &st), 0);
  auto udev = std::make_shared<FakeUdevSource>();
  BlockDeviceRecord rec = FakeDisk("sdy", loop.device(), 512 * 1024, true);
  // The loop device's own numbers replace the made-up ones, so that the listed disk and the
  // kernel's mount entry for it agree in the second half of the test.
  rec.major = major(st.st_rdev);
  rec.minor = minor(st.st_rdev);
  udev->Set({rec});
  SetUdevSource(udev);
  ClearDisks();
  DriveLists lists;
  ASSERT_TRUE(EnumerateDrives(&lists));
  ASSERT_EQ(lists.removable.size(), 1u);
  const int n = lists.removable[0].diskNumber;

  // With the check switched off, empty prompts do not count as No: the repair goes straight to
  // writing and uses up its tries.
  RepairResult r = RepairCardHead({n, false, -1}, HeadImage(), {});
  EXPECT_EQ(r.outcome, RepairOutcome::Failed);
  EXPECT_EQ(r.tries, kRepairTries);
  EXPECT_NE(r.detail.find("cannot write " + loop.device()), std::string::npos) << r.detail;

  // ext2 stands in for the card's FAT partition: the test kernel may lack vfat.
  const std::string at = dir.File("mnt");
  mkdir(at.c_str(), 0755);
  // The file system is made only now because the repair above has overwritten the start of the
  // device. If mkfs fails, the mount is not attempted.
  if (RunProgram({"mkfs.ext2", "-q", loop.device()}).exitCode != 0 ||
      mount(loop.device().c_str(), at.c_str(), "ext2", 0, nullptr) != 0) {
    SetUdevSource(nullptr);
    GTEST_SKIP() << "cannot mount a file system here";
  }
  r = RepairCardHead({n, false, -1}, HeadImage(), {});
  EXPECT_EQ(r.outcome, RepairOutcome::Refused);
  EXPECT_NE(r.detail.find("is mounted at " + at), std::string::npos) << r.detail;
  BlockDevice exclusive;
  // Linux refuses an exclusive open of a block device that is mounted, so this holds without any
  // help from the repair's own mount check.
  EXPECT_FALSE(exclusive.Open(loop.device(), BlockDevice::Access::ReadWriteExclusive));
  EXPECT_NE(exclusive.LastError().find("in use"), std::string::npos);
  // Unmounted by hand before the loop device and the directory under the mount point are destroyed
  // at the end of the scope.
  umount(at.c_str());
  SetUdevSource(nullptr);
  ClearDisks();
}

// A short image gives Failed and an unknown disk gives Refused. The second call passes a full
// image after the numbers are cleared, so only the disk can be at fault.
TEST(DiskHeadRepair, NeedsTheWholeImageAndAKnownDisk) {
  EXPECT_EQ(RepairCardHead({3, false, -1}, std::vector<std::uint8_t>(1000), {}).outcome, RepairOutcome::Failed);
  ClearDisks();
  const RepairResult r = RepairCardHead({3, false, -1}, HeadImage(), {});
  EXPECT_EQ(r.outcome, RepairOutcome::Refused);
  EXPECT_NE(r.detail.find("disk 3"), std::string::npos);
}
