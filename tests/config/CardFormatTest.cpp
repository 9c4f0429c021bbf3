#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "config/core/CardFormat.h"
#include "config/core/CardJobThread.h"
#include "config/core/DiskHeadImage.h"
#include "engine/storage/CardHeaderIo.h"
#include "engine/storage/CardLayout.h"
#include "platform/DriveList.h"
#include "platform/FormatGuard.h"
#include "tests/config/UsedCardImage.h"
#include "tests/support/LoopDevice.h"
#include "tests/support/RunProgram.h"
#include "tests/support/SmallFileSystem.h"
#include "tests/support/TempDir.h"

namespace {

constexpr std::int64_t kMiB = 1 << 20;
constexpr std::int64_t kCylinder = 255 * 63 * 512;
// The smallest disk a format accepts: whole cylinders holding 129 blocks
// after the data start and the eight spare ones.
constexpr std::int64_t kSmallestCard =
    (card::kDataStart + (kMinFormatBlocks + card::kSpareBlocks) * card::kBlockSize + kCylinder - 1) / kCylinder *
    kCylinder;
constexpr std::uint32_t kOldCardId = 4242;
// Outside everything a format writes: below the card header, after the
// first data block, and the disk's last sector.
const std::int64_t kFormatSentinels[] = {card::kHeaderCopy1 - kMiB, card::kDataStart + card::kBlockSize,
                                         kSmallestCard - 512};

std::vector<std::uint8_t> ReadBytes(const std::string& path, std::int64_t offset, std::size_t n) {
  BlockDevice d;
  std::vector<std::uint8_t> out(n);
  EXPECT_TRUE(d.Open(path, BlockDevice::Access::Read)) << d.LastError();
  EXPECT_TRUE(d.ReadAt(out.data(), n, offset)) << d.LastError();
  return out;
}

void WriteBytes(const std::string& path, std::int64_t offset, const std::vector<std::uint8_t>& bytes) {
  BlockDevice d;
  ASSERT_TRUE(d.Open(path, BlockDevice::Access::ReadWrite));
  ASSERT_TRUE(d.WriteAt(bytes.data(), bytes.size(), offset));
}

// Where a format or a restore writes first: the disk head and what follows
// it, both header copies, the index and the settings sector.
std::vector<std::uint8_t> FirstWrites(const std::string& image) {
  std::vector<std::uint8_t> out = ReadBytes(image, 0, 2 * kMiB);
  for (std::int64_t at : {card::kHeaderCopy1, card::kHeaderCopy2, card::kIndexCopy1, card::kSettingsSector}) {
    const auto part = ReadBytes(image, at, 4096);
    out.insert(out.end(), part.begin(), part.end());
  }
  return out;
}

std::vector<std::uint8_t> Pattern(std::size_t n, int seed) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = std::uint8_t(i * 31 + seed);
  return v;
}

bool AllZero(const std::vector<std::uint8_t>& v) {
  return std::all_of(v.begin(), v.end(), [](std::uint8_t b) { return b == 0; });
}

std::string Squeezed(std::string s) {
  std::erase(s, ' ');
  return s;
}

// A sparse image attached as a loop device: a used recorder card (header,
// settings with an account, filled index) with sentinels around.
struct LoopCard {
  TempDir dir;
  std::string image;
  LoopDevice loop;
  std::string skip;

  explicit LoopCard(std::int64_t bytes, bool recorderCard = true, const std::string& folder = {}) {
    image = (folder.empty() ? dir.path() : folder) + "/card.img";
    if (recorderCard) {
      WriteUsedCardImage(image, bytes, kOldCardId, "fleet", "secret");
      WriteBytes(image, card::kIndexCopy1, Pattern(4096, 3));
    } else {
      std::ofstream(image).close();
      std::filesystem::resize_file(image, std::uintmax_t(bytes));
    }
    for (std::int64_t at : {card::kHeaderCopy1 - kMiB, card::kDataStart + card::kBlockSize, bytes - 512})
      if (at + 512 <= bytes) WriteBytes(image, at, Pattern(512, 7));
    if (geteuid() != 0) skip = "loop devices need root";
    if (skip.empty() && !ProgramExists("fsck.fat")) skip = "fsck.fat is not installed";
    if (skip.empty()) skip = loop.Attach(image);
    SetFormatGuardPolicy({true});
  }
  ~LoopCard() {
    SetFormatGuardPolicy({});
    SetMountTables("/proc/self/mountinfo", "/proc/swaps");
  }

  CardJobRequest Request(CardJob job) const { return {job, loop.device(), true, "/nonexistent/program"}; }

  // Mount and swap tables naming this loop device, as the kernel would.
  void Tables(const std::string& mountPoint, bool swap) {
    struct stat st {};
    ASSERT_EQ(stat(loop.device().c_str(), &st), 0);
    std::ofstream mounts(dir.File("mountinfo"));
    if (!mountPoint.empty())
      mounts << "90 32 " << major(st.st_rdev) << ":" << minor(st.st_rdev) << " / " << mountPoint << " rw - vfat "
             << loop.device() << " rw\n";
    std::ofstream swaps(dir.File("swaps"));
    swaps << "Filename Type Size Used Priority\n";
    if (swap) swaps << loop.device() << " partition 1024 0 -2\n";
    SetMountTables(dir.File("mountinfo"), dir.File("swaps"));
  }
};

// fsck.fat -n on the part of the image where a partition lies.
ProgramResult CheckFat(const std::string& image, std::int64_t offset, std::int64_t bytes) {
  LoopDevice part;
  const std::string why = part.Attach(image, true, offset, bytes);
  if (!why.empty()) return {-1, why};
  return RunProgram({"fsck.fat", "-n", part.device()});
}

// Takes from the calling thread (capabilities are per thread) the right to
// make the kernel reread partition tables, as a user of the "disk" group
// has none.
bool DropSysAdmin() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  data[CAP_SYS_ADMIN / 32].effective &= ~(1u << (CAP_SYS_ADMIN % 32));
  return syscall(SYS_capset, &header, data) == 0;
}

CardJobOutcome PlanAndRun(const CardJobRequest& request, std::atomic<int>* percent) {
  CardJobOutcome refusal;
  const std::optional<CardJobPlan> plan = PlanCardJob(request, &refusal);
  if (!plan) return refusal;
  return RunCardJob(*plan, percent);
}

}  // namespace

// The whole format through the worker: the disk head, both headers with the
// new id and the block count, the emptied areas, the card's own settings
// kept, and nothing else touched.
TEST(CardFormat, FormatsACardIntoTheRecorderLayout) {
  LoopCard card(kSmallestCard);
  if (!card.skip.empty()) GTEST_SKIP() << card.skip;
  CardJobOutcome refusal;
  const std::optional<CardJobPlan> plan = PlanCardJob(card.Request(CardJob::Format), &refusal);
  ASSERT_TRUE(plan) << refusal.text << refusal.detail;
  EXPECT_EQ(plan->blockCount, kMinFormatBlocks);
  EXPECT_TRUE(plan->settingsValid);
  EXPECT_EQ(FieldText(plan->settings.password[0]), "secret") << "the password is asked before the format";

  CardJobThread worker;
  std::mutex lock;
  std::condition_variable cv;
  bool finished = false;
  ASSERT_TRUE(worker.Start(*plan, [&] {
    std::lock_guard guard(lock);
    finished = true;
    cv.notify_all();
  }));
  {
    std::unique_lock guard(lock);
    ASSERT_TRUE(cv.wait_for(guard, std::chrono::minutes(5), [&] { return finished; })) << "the format never ended";
  }
  const CardJobOutcome out = worker.Outcome();
  ASSERT_TRUE(out.ok) << out.text << ": " << out.detail;
  EXPECT_EQ(out.text, kFormatFinishedText);
  EXPECT_EQ(worker.Percent(), 100);

  std::vector<std::uint8_t> head = BuildDiskHeadImage();
  SetDiskHeadVolumeLabel(&head, kCardVolumeLabel);
  EXPECT_EQ(ReadBytes(card.image, 0, head.size()), head);
  const ProgramResult fsck = CheckFat(card.image, 62 * 512, 166346 * 512);
  EXPECT_EQ(fsck.exitCode, 0) << fsck.output;
  const ProgramResult table = RunProgram({"sfdisk", "-d", card.image});
  EXPECT_NE(Squeezed(table.output).find("start=62,size=166346,type=b"), std::string::npos) << table.output;

  CStoReader disk;
  ASSERT_TRUE(disk.OpenFile(card.image, CStoReader::kRead));
  CardHeader copy[2];
  ASSERT_TRUE(ReadCardHeaderCopy(disk, &copy[0], card::kHeaderCopy1));
  ASSERT_TRUE(ReadCardHeaderCopy(disk, &copy[1], card::kHeaderCopy2));
  EXPECT_EQ(std::memcmp(&copy[0], &copy[1], sizeof copy[0]), 0);
  EXPECT_EQ(copy[0].cardId, kOldCardId + 5);
  EXPECT_EQ(copy[0].blockCount, kMinFormatBlocks);
  CardSettingsBlock settings;
  EXPECT_TRUE(LoadCardSettings(disk, &settings));
  EXPECT_EQ(settings.cardId, kOldCardId + 5);
  EXPECT_EQ(FieldText(settings.userName[0]), "fleet");
  EXPECT_EQ(FieldText(settings.password[0]), "secret");
  EXPECT_TRUE(AllZero(ReadBytes(card.image, card::kIndexCopy1, 4096))) << "the old index is emptied";
  for (std::int64_t at : kFormatSentinels) EXPECT_EQ(ReadBytes(card.image, at, 512), Pattern(512, 7)) << at;
}

// One plain FAT32 partition from 1 MiB to the end; the recorder's header is
// gone, so the viewer no longer takes it for a card.
TEST(CardFormat, RestoresOnePlainPartition) {
  constexpr std::int64_t kBytes = 600 * kMiB;
  LoopCard card(kBytes);
  if (!card.skip.empty()) GTEST_SKIP() << card.skip;
  std::atomic<int> percent{-1};
  const CardJobOutcome out = PlanAndRun(card.Request(CardJob::Restore), &percent);
  ASSERT_TRUE(out.ok) << out.text << ": " << out.detail;
  EXPECT_EQ(out.text, kRestoreFinishedText);
  EXPECT_EQ(percent, 100);

  const ProgramResult table = RunProgram({"sfdisk", "-d", card.image});
  const std::string t = Squeezed(table.output);
  EXPECT_NE(t.find("start=2048,size=" + std::to_string(kBytes / 512 - 2048) + ",type=c\n"), std::string::npos)
      << table.output;
  EXPECT_EQ(t.find("bootable"), std::string::npos) << table.output;
  EXPECT_NE(t.find("label-id:0x"), std::string::npos) << table.output;
  EXPECT_EQ(t.find("label-id:0x00000000"), std::string::npos) << "a fresh disk signature";
  const ProgramResult fsck = CheckFat(card.image, kMiB, kBytes - kMiB);
  EXPECT_EQ(fsck.exitCode, 0) << fsck.output;
  CardHeader header{};
  CStoReader disk;
  ASSERT_TRUE(disk.OpenFile(card.image, CStoReader::kRead));
  EXPECT_FALSE(ReadCardHeader(disk, &header));
  EXPECT_TRUE(AllZero(ReadBytes(card.image, card::kSettingsSector, 512)));
  EXPECT_EQ(ReadBytes(card.image, kBytes - 512, 512), Pattern(512, 7)) << "the end of the disk is not written";
}

// Disks that must not be written are refused by the plan, which only reads.
TEST(CardFormat, RefusesTheWrongDiskBeforeWriting) {
  struct Case {
    const char* name;
    std::string mountPoint;
    bool swap;
    bool loopPolicy;
    CardJob job;
    std::int64_t bytes;
    std::string programFolder;
    const char* expect;  // in the text or the detail
  } cases[] = {
      {"mounted", "/media/me/card", false, true, CardJob::Format, kSmallestCard, "", "mounted at /media/me/card"},
      {"holds the system", "/", false, true, CardJob::Restore, kSmallestCard, "", "running system"},
      {"swap", "", true, true, CardJob::Format, kSmallestCard, "", "running system"},
      {"program runs from it", "/opt/tovrin", false, true, CardJob::Format, kSmallestCard, "/opt/tovrin/bin",
       kRunsFromDiskText},
      {"not removable", "", false, false, CardJob::Restore, kSmallestCard, "", "internal disk"},
      {"128 blocks", "", false, true, CardJob::Format, kSmallestCard - kCylinder, "", kTooLowSpaceText},
      {"384 MiB", "", false, true, CardJob::Format, 384 * kMiB, "", kTooLowSpaceText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopCard card(c.bytes);
    if (!card.skip.empty()) GTEST_SKIP() << card.skip;
    card.Tables(c.mountPoint, c.swap);
    SetFormatGuardPolicy({c.loopPolicy});
    const auto before = ReadBytes(card.image, 0, 2 * kMiB);
    CardJobRequest request = card.Request(c.job);
    if (!c.programFolder.empty()) request.programFolder = c.programFolder;
    CardJobOutcome refusal;
    EXPECT_FALSE(PlanCardJob(request, &refusal));
    EXPECT_NE((refusal.text + "|" + refusal.detail).find(c.expect), std::string::npos)
        << refusal.text << "|" << refusal.detail;
    EXPECT_EQ(ReadBytes(card.image, 0, 2 * kMiB), before);
  }
}

// What goes wrong around the writes: a locked card, a full medium. None
// reports success.
TEST(CardFormat, ReportsFailuresAfterThePlan) {
  {
    SCOPED_TRACE("write-protected");
    LoopCard card(kSmallestCard);
    if (!card.skip.empty()) GTEST_SKIP() << card.skip;
    LoopDevice locked;
    ASSERT_EQ(locked.Attach(card.image, true), "");
    CardJobRequest request = card.Request(CardJob::Format);
    request.device = locked.device();
    CardJobOutcome refusal;
    EXPECT_FALSE(PlanCardJob(request, &refusal));
    EXPECT_NE(refusal.detail.find("write-protected"), std::string::npos) << refusal.detail;
  }
  for (CardJob job : {CardJob::Format, CardJob::Restore}) {
    SCOPED_TRACE(job == CardJob::Format ? "format onto a full medium" : "restore onto a full medium");
    SmallFileSystem fs;
    if (const std::string why = fs.Mount(48 * kMiB); !why.empty()) GTEST_SKIP() << why;
    LoopCard card(kSmallestCard, false, fs.path());
    if (!card.skip.empty()) GTEST_SKIP() << card.skip;
    std::atomic<int> percent{0};
    const CardJobOutcome out = PlanAndRun(card.Request(job), &percent);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.text, kWriteFailedText);
    EXPECT_FALSE(out.detail.empty());
    EXPECT_LT(percent, 100);
  }
}

// With the head check off, a disk whose partition table already is the
// disk head's keeps its whole first mebibyte (the recorder's configuration
// files live in that partition); any other table gets the disk head. The
// recorder's own areas are written either way.
TEST(CardFormat, WritesTheDiskHeadOnlyWhereItsTableDiffers) {
  std::vector<std::uint8_t> head = BuildDiskHeadImage();
  std::vector<std::uint8_t> otherTable(head.begin(), head.begin() + 512);
  otherTable[kDiskHeadTableOffset + 12] ^= 1;  // one sector more or less
  const auto plain = PlainPartitionTable(kSmallestCard, 512, 0x1234);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> sector0;
    bool alwaysWriteHead;
    bool headWritten;
  } cases[] = {
      {"same table", {head.begin(), head.begin() + 512}, false, false},
      {"same table, check on", {head.begin(), head.begin() + 512}, true, true},
      {"partition length differs", otherTable, false, true},
      {"a plain disk's table", {plain.begin(), plain.end()}, false, true},
      {"no table", std::vector<std::uint8_t>(512, 0), false, true},
  };
  std::vector<std::uint8_t> labelled = head;
  SetDiskHeadVolumeLabel(&labelled, kCardVolumeLabel);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopCard card(kSmallestCard);
    if (!card.skip.empty()) GTEST_SKIP() << card.skip;
    // The head with a file's worth of bytes in its partition's data area.
    std::vector<std::uint8_t> first(head);
    std::copy(c.sector0.begin(), c.sector0.end(), first.begin());
    const auto file = Pattern(4096, 9);
    std::copy(file.begin(), file.end(), first.begin() + 1400 * 512);
    WriteBytes(card.image, 0, first);
    CardJobRequest request = card.Request(CardJob::Format);
    request.alwaysWriteHead = c.alwaysWriteHead;
    CardJobOutcome refusal;
    const std::optional<CardJobPlan> plan = PlanCardJob(request, &refusal);
    ASSERT_TRUE(plan) << refusal.detail;
    EXPECT_EQ(plan->writeHead, c.headWritten);
    std::atomic<int> percent{0};
    const CardJobOutcome out = RunCardJob(*plan, &percent);
    ASSERT_TRUE(out.ok) << out.text << ": " << out.detail;
    EXPECT_EQ(ReadBytes(card.image, 0, kDiskHeadImageSize), c.headWritten ? labelled : first);
    if (c.headWritten) {
      const ProgramResult fsck = CheckFat(card.image, 62 * 512, 166346 * 512);
      EXPECT_EQ(fsck.exitCode, 0) << fsck.output;
    }
    CStoReader disk;
    ASSERT_TRUE(disk.OpenFile(card.image, CStoReader::kRead));
    CardHeader copy[2];
    ASSERT_TRUE(ReadCardHeaderCopy(disk, &copy[0], card::kHeaderCopy1));
    ASSERT_TRUE(ReadCardHeaderCopy(disk, &copy[1], card::kHeaderCopy2));
    EXPECT_EQ(copy[0].cardId, kOldCardId + 5);
    EXPECT_EQ(std::memcmp(&copy[0], &copy[1], sizeof copy[0]), 0);
    CardSettingsBlock settings;
    EXPECT_TRUE(LoadCardSettings(disk, &settings));
    EXPECT_EQ(settings.cardId, kOldCardId + 5);
    EXPECT_TRUE(AllZero(ReadBytes(card.image, card::kIndexCopy1, 4096)));
    for (std::int64_t at : kFormatSentinels) EXPECT_EQ(ReadBytes(card.image, at, 512), Pattern(512, 7)) << at;
  }
}

// The device behind the planned path is not the disk that was checked when
// the job opens it: nothing is written to either disk, and the message says
// what changed.
TEST(CardFormat, RefusesADiskThatChangedAfterThePlan) {
  enum class Change { SameNodeOtherImage, OtherDeviceAtThePath, Shrunk };
  struct Case {
    const char* name;
    Change change;
    CardJob job;
    const char* why;
  } cases[] = {
      {"another image at the same node", Change::SameNodeOtherImage, CardJob::Format, "another card or disk"},
      {"same node, restore", Change::SameNodeOtherImage, CardJob::Restore, "another card or disk"},
      {"another device at the path", Change::OtherDeviceAtThePath, CardJob::Format, "another device answers"},
      {"the disk shrank", Change::Shrunk, CardJob::Restore, "its size changed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopCard card(kSmallestCard), other(kSmallestCard);
    if (!card.skip.empty()) GTEST_SKIP() << card.skip;
    if (!other.skip.empty()) GTEST_SKIP() << other.skip;
    CardJobOutcome refusal;
    std::optional<CardJobPlan> plan = PlanCardJob(card.Request(c.job), &refusal);
    ASSERT_TRUE(plan) << refusal.detail;
    if (c.change == Change::SameNodeOtherImage) {
      if (const std::string why = card.loop.Reattach(other.image); !why.empty()) GTEST_SKIP() << why;
    } else if (c.change == Change::OtherDeviceAtThePath) {
      plan->drive.text = other.loop.device();
    } else {
      std::filesystem::resize_file(card.image, std::uintmax_t(kSmallestCard - kCylinder));
      ASSERT_EQ(RunProgram({"losetup", "-c", card.loop.device()}).exitCode, 0);
    }
    const auto before = FirstWrites(card.image), otherBefore = FirstWrites(other.image);
    std::atomic<int> percent{0};
    const CardJobOutcome out = RunCardJob(*plan, &percent);
    EXPECT_FALSE(out.ok);
    EXPECT_NE(out.detail.find("no longer the disk that was chosen"), std::string::npos) << out.detail;
    EXPECT_NE(out.detail.find(c.why), std::string::npos) << out.detail;
    EXPECT_NE(out.detail.find("nothing was written"), std::string::npos) << out.detail;
    EXPECT_EQ(FirstWrites(card.image), before);
    EXPECT_EQ(FirstWrites(other.image), otherBefore);
  }
}

// The card is written whether or not the kernel takes the new partition
// table; when it keeps the old one the user is told to put the card in
// again. A loop device without partition scanning has no table to keep.
TEST(CardFormat, SaysWhenTheKernelKeepsTheOldPartitions) {
  struct Case {
    const char* name;
    CardJob job;
    std::int64_t bytes;
    bool mayReread;
  } cases[] = {
      {"format", CardJob::Format, kSmallestCard, true},
      {"format, no right to reread", CardJob::Format, kSmallestCard, false},
      {"restore, no right to reread", CardJob::Restore, 600 * kMiB, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopCard card(c.bytes);
    if (!card.skip.empty()) GTEST_SKIP() << card.skip;
    CardJobOutcome out;
    bool dropped = true;
    std::thread job([&] {
      if (!c.mayReread) dropped = DropSysAdmin();
      std::atomic<int> percent{0};
      out = PlanAndRun(card.Request(c.job), &percent);
    });
    job.join();
    ASSERT_TRUE(dropped);
    ASSERT_TRUE(out.ok) << out.text << ": " << out.detail;
    EXPECT_EQ(out.text, c.job == CardJob::Format ? kFormatFinishedText : kRestoreFinishedText);
    if (c.mayReread) {
      EXPECT_EQ(out.detail, "");
    } else {
      EXPECT_NE(out.detail.find("still shows the old partitions of " + card.loop.device()), std::string::npos)
          << out.detail;
      EXPECT_NE(out.detail.find("put it in again"), std::string::npos) << out.detail;
    }
  }
}

// The layout's size rule in 64 bits: the smallest card, the 128-block limit,
// sizes whose 16-bit count would wrap, the cap where the index copies end.
TEST(CardFormat, BlockCountBoundaries) {
  const std::int64_t kTiB = std::int64_t(1) << 40;
  struct Case {
    std::int64_t bytes;
    std::optional<int> blocks;
  } cases[] = {
      {-1, std::nullopt},
      {0, std::nullopt},
      {card::kDataStart, std::nullopt},
      {384 * kMiB, std::nullopt},
      {512 * kMiB, std::nullopt},
      {kSmallestCard - kCylinder, std::nullopt},
      {kSmallestCard - 512, std::nullopt},
      {kSmallestCard, kMinFormatBlocks},
      {card::kDataStart + (0xFFFF + 8) * card::kBlockSize + 10 * kCylinder, 0xFFFF},
      {2 * kTiB, 0xFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(FormatBlockCount(c.bytes, 512), c.blocks);
  }
}

TEST(CardFormat, CardIdIsOldPlusFiveAndNeverZero) {
  EXPECT_EQ(NextCardId(std::nullopt), kFallbackCardId);
  EXPECT_EQ(NextCardId(7), 12u);
  EXPECT_EQ(NextCardId(0xFFFFFFFBu), 5u);
  EXPECT_EQ(NextCardId(0xFFFFFFFFu), 4u);
}

// The restore's table on disks the 32-bit sector count cannot cover.
TEST(CardFormat, PlainPartitionTableStopsAtWhatTheTableCanSay) {
  const auto t = PlainPartitionTable(std::int64_t(3) << 40, 512, 0x12345678);
  std::uint32_t count = 0;
  std::memcpy(&count, t.data() + 446 + 12, 4);
  EXPECT_EQ(count, 0xFFFFFFFFu);
  EXPECT_EQ(t[446 + 4], 0x0C);
  EXPECT_EQ(t[446], 0x00);
}
