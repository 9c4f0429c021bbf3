/*
 * Checks which disks are offered to the user and which numbers they get in the disk registry. The
 * first test passes hand-made devices, mounts and swaps straight to ClassifyDrives and
 * SystemDisks. The others go through EnumerateDrives, which reads the installed udev source and
 * maps the disks it finds. That source and the registry outlive a test, so both tests choose their
 * source first and clear the registry when they finish.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/DiskRegistry.h"
#include "platform/DriveList.h"
#include "tests/support/FakeUdev.h"
#include "tests/support/TempDir.h"

namespace {

// Flattens a list to its texts, with " cd" added to optical drives, so that one comparison covers
// content, order and the cdrom flag.
std::vector<std::string> Texts(const std::vector<DriveEntry>& list) {
  std::vector<std::string> out;
  for (const auto& e : list) out.push_back(e.text + (e.cdrom ? " cd" : ""));
  return out;
}

// Builds a mount whose device numbers and source both come from the record, so it refers to
// exactly that fake disk or partition.
MountEntry Mount(const BlockDeviceRecord& d, const std::string& at) {
  return {d.major, d.minor, "/", at, "ext4", d.devnode};
}

constexpr std::int64_t kGB = 1LL << 30;

}  // namespace

// One machine with every kind of disk a user may have plugged in.
TEST(DriveList, OffersCardsAndUsbDisksButNeverTheSystemDisk) {
  // Disks with both flags false, such as loop0, appear in neither list. The USB disk sdc leaves
  // the last flag at its default and is offered as local.
  auto sata = FakeDisk("sda", "/dev/sda", 500 * kGB, false, false);
  auto sata2 = FakePartition(sata, 2, "/dev/sda2");
  auto reader = FakeDisk("sdb", "/dev/sdb", 32 * kGB, true);
  auto readerPart = FakePartition(reader, 1, "/dev/sdb1");
  auto usbDisk = FakeDisk("sdc", "/dev/sdc", 1000 * kGB, false);
  auto emptyReader = FakeDisk("sdd", "/dev/sdd", 0, true);
  auto bootStick = FakeDisk("sde", "/dev/sde", 64 * kGB, true);  // /boot lives here
  auto bootPart = FakePartition(bootStick, 1, "/dev/sde1");
  auto lvmDisk = FakeDisk("sdf", "/dev/sdf", 256 * kGB, false);  // /usr through LVM
  auto lvmPart = FakePartition(lvmDisk, 1, "/dev/sdf1");
  auto dm = FakeDisk("dm-0", "/dev/dm-0", 256 * kGB, false, false);
  // The mount of /usr names dm-0 only. This link leads from there to sdf1 and so to the disk sdf,
  // which must count as a system disk.
  dm.slaves = {"sdf1"};
  // No mount mentions this disk; the swap list passed below is what makes it a system disk.
  auto swapDisk = FakeDisk("sdg", "/dev/sdg", 8 * kGB, false);
  auto swapPart = FakePartition(swapDisk, 1, "/dev/sdg1");
  auto cd = FakeDisk("sr0", "/dev/sr0", kGB / 2, true);
  // This property outweighs the removable flag: the drive is expected in the local list, marked as
  // a CD.
  cd.properties["ID_CDROM"] = "1";
  auto sdSlot = FakeDisk("mmcblk0", "/dev/mmcblk0", 16 * kGB, false, false);
  // The card slot and the eMMC chip carry the same flags, so mmc_type alone decides that mmcblk0
  // is offered and mmcblk1 is not.
  sdSlot.attributes["mmc_type"] = "SD";
  auto emmc = FakeDisk("mmcblk1", "/dev/mmcblk1", 64 * kGB, false, false);
  emmc.attributes["mmc_type"] = "MMC";
  auto loop = FakeDisk("loop0", "/dev/loop0", kGB, false, false);

  const std::vector<BlockDeviceRecord> devices = {sata,      sata2,    reader,  readerPart, usbDisk, emptyReader,
                                                  bootStick, bootPart, lvmDisk, lvmPart,    dm,      swapDisk,
                                                  swapPart,  cd,       sdSlot,  emmc,       loop};
  const std::vector<MountEntry> mounts = {Mount(sata2, "/"), Mount(readerPart, "/media/me/tovrin SD"),
                                          Mount(bootPart, "/boot"), Mount(dm, "/usr"), Mount(cd, "/media/cd")};
  const DriveLists lists = ClassifyDrives(devices, mounts, {"/dev/sdg1"});

  EXPECT_EQ(Texts(lists.removable), (std::vector<std::string>{"/dev/sdb", "/dev/mmcblk0"}));
  EXPECT_EQ(Texts(lists.local), (std::vector<std::string>{"/dev/sdc", "/dev/sr0 cd"}));
  // The set holds whole disks by kernel name, although the mounts and the swap name partitions:
  // sda2 gives sda, and sdg1 gives sdg.
  EXPECT_EQ(SystemDisks(devices, mounts, {"/dev/sdg1"}), (std::set<std::string>{"sda", "sde", "sdf", "sdg"}));
  // The card is mounted through its partition sdb1, yet the mount point is listed under the disk
  // sdb.
  EXPECT_EQ(lists.removable[0].mountPoints, (std::vector<std::string>{"/media/me/tovrin SD"}));
  EXPECT_EQ(lists.removable[0].sizeBytes, 32 * kGB);
  EXPECT_TRUE(lists.local[0].mountPoints.empty());
}

// The lists fill the disk registry: "tov2://N" opens the listed node, a
// disk keeps its number while present, and numbers mapped elsewhere stay.
TEST(DriveList, NumbersDisksInTheRegistry) {
  TempDir dir;
  auto udev = std::make_shared<FakeUdevSource>();
  SetUdevSource(udev);
  ClearDisks();
  // Takes number 1 before the first enumeration, so the two disks found below get 2 and 3.
  MapDisk(1, dir.File("someone-elses.img"));
  udev->Set({FakeDisk("sdb", dir.File("b.img"), kGB, true), FakeDisk("sdc", dir.File("c.img"), kGB, false)});

  DriveLists lists;
  ASSERT_TRUE(EnumerateDrives(&lists));
  ASSERT_EQ(lists.removable.size(), 1u);
  ASSERT_EQ(lists.local.size(), 1u);
  const int b = lists.removable[0].diskNumber;
  const int c = lists.local[0].diskNumber;
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 3);
  EXPECT_EQ(DiskPath(b), dir.File("b.img"));
  EXPECT_EQ(DiskPath(1), dir.File("someone-elses.img"));

  int disk = -1, part = -1;
  EXPECT_TRUE(GetPhysicalDriveNumber(dir.File("c.img"), &disk, &part));
  EXPECT_EQ(disk, c);
  // Part 0 stands for the whole disk; a partition gives its own number, as /dev/sde1 does further
  // down.
  EXPECT_EQ(part, 0);
  EXPECT_FALSE(GetPhysicalDriveNumber("/dev/nothing", &disk, &part));

  // sdb leaves: its number is given back; sdc keeps its own; the next disks
  // take numbers not yet handed out, and sdb's only when none is left.
  udev->Remove("sdb");
  // The registry follows udev only when the drives are enumerated, so each change to the source
  // needs another call before its effect can be checked.
  ASSERT_TRUE(EnumerateDrives(&lists));
  EXPECT_FALSE(DiskPath(b));
  udev->Add(FakeDisk("sdd", dir.File("d.img"), kGB, true));
  ASSERT_TRUE(EnumerateDrives(&lists));
  EXPECT_EQ(lists.local[0].diskNumber, c);
  EXPECT_EQ(lists.removable[0].diskNumber, 4);
  EXPECT_FALSE(DiskPath(b));
  // With 1, 3 and 4 in use, these five disks take 5 to 9 and leave only number 2, which sdb gave
  // back.
  for (int i = 0; i < 5; ++i) udev->Add(FakeDisk("sdq" + std::to_string(i), dir.File(std::to_string(i)), kGB, true));
  ASSERT_TRUE(EnumerateDrives(&lists));  // numbers 5..9
  EXPECT_FALSE(DiskPath(b));
  udev->Add(FakeDisk("sdz", dir.File("z.img"), kGB, true));
  ASSERT_TRUE(EnumerateDrives(&lists));
  // sdz gets the returned number 2, now that 1 and 3 to 9 are taken.
  EXPECT_EQ(FindDrive(b)->text, dir.File("z.img"));
  udev->Add(FakeDisk("sdzz", dir.File("zz.img"), kGB, true));  // all nine taken: unnumbered
  ASSERT_TRUE(EnumerateDrives(&lists));
  EXPECT_EQ(lists.removable.back().diskNumber, -1);

  auto disk2 = FakeDisk("sde", "/dev/sde", kGB, true);
  udev->Set({disk2, FakePartition(disk2, 1, "/dev/sde1")});
  EXPECT_TRUE(GetPhysicalDriveNumber("/dev/sde1", &disk, &part));
  EXPECT_EQ(part, 1);
  // Drops the fake source and the mappings so that later tests in this process do not see them.
  SetUdevSource(nullptr);
  ClearDisks();
}

// The system's own udev lists the disk holding "/" nowhere.
TEST(DriveList, TheRealMachineNeverOffersItsRootDisk) {
  SetUdevSource(nullptr);
  DriveLists lists;
  (void)EnumerateDrives(&lists);  // a machine without udev lists nothing, which the checks below allow
  const auto mounts = ReadMountInfo();
  for (const auto& m : mounts) {
    if (m.mountPoint != "/") continue;
    for (auto* list : {&lists.removable, &lists.local})
      for (const auto& e : *list) EXPECT_FALSE(e.major == m.major && e.minor == m.minor) << e.text;
  }
  ClearDisks();
}
