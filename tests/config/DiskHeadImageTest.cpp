/*
 * Checks the disk-head image from three sides. The first test compares its sectors with literal
 * values, the second hands it to sfdisk and fsck.fat, and the third mounts its partition, writes
 * configuration files there and checks the file system again. BuildDiskHeadImage gives just the
 * first 1 MiB, so WriteSparse stretches it to a full card or partition before outside programs see
 * it. Tests skip themselves where the programs, root rights or the mount they depend on are not to
 * be had.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <unistd.h>

#include "config/core/DiskHeadImage.h"
#include "config/core/RecorderFiles.h"
#include "config/core/WifiConfig.h"
#include "tests/settings/FileText.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace {

constexpr std::size_t kSector = 512;
// These two values come back as literals below: in the partition entry, the boot sector fields,
// the sfdisk text and the dd arguments. A new layout has to change them together.
constexpr std::int64_t kPartitionOffset = 62 * 512;
constexpr std::int64_t kPartitionBytes = 166346LL * 512;

// Does no bounds check: the image must hold at least (lba + 1) * 512 bytes.
std::vector<std::uint8_t> Sector(const std::vector<std::uint8_t>& image, std::size_t lba) {
  return {image.begin() + std::ptrdiff_t(lba * kSector), image.begin() + std::ptrdiff_t((lba + 1) * kSector)};
}
// The top byte is widened before its shift because a byte promotes to signed int, where 0xAA or
// 0xFF moved up by 24 bits would not fit.
std::uint32_t U32(const std::vector<std::uint8_t>& s, std::size_t at) {
  return std::uint32_t(s[at] | s[at + 1] << 8 | s[at + 2] << 16 | std::uint32_t(s[at + 3]) << 24);
}
std::uint16_t U16(const std::vector<std::uint8_t>& s, std::size_t at) { return std::uint16_t(s[at] | s[at + 1] << 8); }

// The image at byte `offset` of a sparse file `length` bytes long.
void WriteSparse(const std::string& path, const std::uint8_t* data, std::size_t n, std::int64_t length) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  // The bytes go in and the file is closed before truncate sets the length; the added tail reads
  // as zeros and takes no disk space. A failed ASSERT here leaves only this helper, so the calling
  // test carries on.
  f.write(reinterpret_cast<const char*>(data), std::streamsize(n));
  f.close();
  ASSERT_EQ(truncate(path.c_str(), length), 0);
}

std::string WithoutBlanks(std::string s) {
  s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return c == ' '; }), s.end());
  return s;
}

}  // namespace

TEST(DiskHeadImage, SectorsHoldThePartitionTableTheFat32HeadAndNothingElse) {
  const std::vector<std::uint8_t> image = BuildDiskHeadImage();
  // Fatal, since Sector relies on it: 1048576 / 512 gives the 2048 sectors that the last loop
  // walks.
  ASSERT_EQ(image.size(), 1048576u);

  const auto mbr = Sector(image, 0);
  const std::vector<std::uint8_t> entry(mbr.begin() + 446, mbr.begin() + 462);
  // The last eight bytes are two little-endian words: 3E 00 00 00 is start sector 62, and CA 89 02
  // 00 is 0x000289CA = 166346 sectors. Byte 4, 0x0B, is the FAT32 type.
  EXPECT_EQ(entry, (std::vector<std::uint8_t>{0x00, 0x01, 0x01, 0x00, 0x0B, 0x79, 0x3E, 0x15, 0x3E, 0x00, 0x00, 0x00,
                                              0xCA, 0x89, 0x02, 0x00}));
  EXPECT_TRUE(std::all_of(mbr.begin(), mbr.begin() + 446, [](std::uint8_t b) { return b == 0; }));
  EXPECT_TRUE(std::all_of(mbr.begin() + 462, mbr.begin() + 510, [](std::uint8_t b) { return b == 0; }));

  // The boot sector and its backup must agree: the backup lies 6 sectors on (the field at 50), so
  // 62 + 6 = 68. Each is followed by its info sector (the field at 48 is 1).
  for (std::size_t base : {62u, 68u}) {
    const auto boot = Sector(image, base);
    EXPECT_EQ(std::vector<std::uint8_t>(boot.begin(), boot.begin() + 3), (std::vector<std::uint8_t>{0xEB, 0x58, 0x90}));
    EXPECT_EQ(std::string(boot.begin() + 3, boot.begin() + 11), "MSDOS5.0");
    EXPECT_EQ(U16(boot, 11), 512);
    EXPECT_EQ(boot[13], 2);
    EXPECT_EQ(U16(boot, 14), 38);
    EXPECT_EQ(boot[16], 2);
    EXPECT_EQ(boot[21], 0xF8);
    EXPECT_EQ(U16(boot, 24), 63);
    EXPECT_EQ(U16(boot, 26), 255);
    EXPECT_EQ(U32(boot, 28), 62u);
    EXPECT_EQ(U32(boot, 32), 166346u);
    EXPECT_EQ(U32(boot, 36), 645u);
    EXPECT_EQ(U32(boot, 44), 2u);
    EXPECT_EQ(U16(boot, 48), 1);
    EXPECT_EQ(U16(boot, 50), 6);
    EXPECT_EQ(boot[66], 0x29);
    EXPECT_EQ(U32(boot, 67), 0x14DB19C6u);
    EXPECT_EQ(std::string(boot.begin() + 71, boot.begin() + 90), "NO NAME    FAT32   ");
    const auto info = Sector(image, base + 1);
    EXPECT_EQ(U32(info, 0), 0x41615252u);
    EXPECT_EQ(U32(info, 484), 0x61417272u);
    EXPECT_EQ(U32(info, 488), 0xFFFFFFFFu);
    EXPECT_EQ(U32(info, 492), 2u);
    EXPECT_EQ(U32(info, 508), 0xAA550000u);
  }
  // Both FAT copies follow from the boot fields: 62 + 38 reserved sectors = 100, and 100 + 645
  // sectors per FAT = 745. The third entry belongs to cluster 2, the root directory, and ends its
  // chain.
  for (std::size_t fat : {100u, 745u}) {
    const auto s = Sector(image, fat);
    EXPECT_EQ(U32(s, 0), 0x0FFFFFF8u);
    EXPECT_EQ(U32(s, 4), 0x0FFFFFFFu);
    EXPECT_EQ(U32(s, 8), 0x0FFFFFFFu);
  }
  // Every other byte is zero: count what is not.
  std::size_t nonZeroElsewhere = 0;
  // Listed sectors are left out of the count and, the FATs aside, must end in 55 AA. A sector
  // newly filled by the builder has to be added here.
  const std::vector<std::size_t> written = {0, 62, 63, 64, 68, 69, 70, 74, 100, 745};
  for (std::size_t lba = 0; lba < 2048; ++lba) {
    const auto s = Sector(image, lba);
    if (std::find(written.begin(), written.end(), lba) != written.end()) {
      if (lba == 100 || lba == 745) continue;  // FAT sectors carry no signature
      EXPECT_EQ(s[510], 0x55) << lba;
      EXPECT_EQ(s[511], 0xAA) << lba;
      continue;
    }
    nonZeroElsewhere += std::size_t(std::count_if(s.begin(), s.end(), [](std::uint8_t b) { return b != 0; }));
  }
  EXPECT_EQ(nonZeroElsewhere, 0u);
}

TEST(DiskHeadImage, SfdiskAndFsckFatAcceptIt) {
  if (!ProgramExists("sfdisk") || !ProgramExists("fsck.fat")) GTEST_SKIP() << "sfdisk or fsck.fat is not installed";
  TempDir dir;
  const std::vector<std::uint8_t> image = BuildDiskHeadImage();
  // 0x6000000 bytes is 96 MiB, enough to hold the partition, which ends at byte 85200896.
  WriteSparse(dir.File("card.img"), image.data(), image.size(), 0x6000000);
  const ProgramResult table = RunProgram({"sfdisk", "-d", dir.File("card.img")});
  ASSERT_EQ(table.exitCode, 0) << table.output;
  // sfdisk pads its numbers with blanks, so they are stripped before the comparison.
  EXPECT_NE(WithoutBlanks(table.output).find("start=62,size=166346,type=b"), std::string::npos) << table.output;
  EXPECT_NE(table.output.find("label: dos"), std::string::npos) << table.output;

  WriteSparse(dir.File("part.img"), image.data() + kPartitionOffset, image.size() - kPartitionOffset, kPartitionBytes);
  const ProgramResult check = RunProgram({"fsck.fat", "-n", dir.File("part.img")});
  EXPECT_EQ(check.exitCode, 0) << check.output;
  // 166346 - 38 - 2 * 645 = 165018 data sectors, at 2 per cluster 82509 clusters. The one in use
  // is the root directory.
  EXPECT_NE(check.output.find("0 files, 1/82509 clusters"), std::string::npos) << check.output;
}

// The recorder's files written onto the card's own FAT file system, as a
// user's card holds them, leave a file system fsck.fat finds clean.
TEST(DiskHeadImage, ConfigurationFilesOnTheMountedPartition) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting needs root";
  if (!ProgramExists("fsck.fat")) GTEST_SKIP() << "fsck.fat is not installed";
  TempDir dir;
  const std::vector<std::uint8_t> image = BuildDiskHeadImage();
  const std::string card = dir.File("card.img");
  WriteSparse(card, image.data(), image.size(), 0x6000000);
  const std::string root = dir.File("mnt");
  std::filesystem::create_directory(root);
  // The size limit ends the loop device with the partition, although the card file goes on behind
  // it.
  const std::string options = "loop,offset=" + std::to_string(kPartitionOffset) +
                              ",sizelimit=" + std::to_string(kPartitionBytes);
  const ProgramResult mount = RunProgram({"mount", "-t", "vfat", "-o", options, card, root});
  if (mount.exitCode != 0) GTEST_SKIP() << "cannot mount the partition: " << mount.output;

  std::string error;
  // From here to the umount the checks are EXPECT, so that a failed one still reaches the umount.
  EXPECT_TRUE(WriteDefaultConfigFiles(root, {1, 11, 21, 31, 41}, {1, 11, 21, 31, 41}, GsensorThresholdSet(1), &error))
      << error;
  WifiSettings wifi;
  wifi.ssid = "car";
  wifi.password = "12345678";
  EXPECT_EQ(SaveWifiConfig(root, wifi, &error), WifiSaveStatus::kSaved) << error;
  EXPECT_EQ(SaveWifiConfig(root, wifi, &error), WifiSaveStatus::kSaved) << "replacing works on FAT too: " << error;
  EXPECT_EQ(ReadWifiConfig(WifiConfigPath(root)).ssid, "car");
  // Unmounting comes before the copy, so that writes still held by the kernel reach the card file.
  EXPECT_EQ(RunProgram({"umount", root}).exitCode, 0);

  WriteSparse(dir.File("part.img"), nullptr, 0, 0);
  // Cuts the partition out for fsck.fat, counted in 512-byte blocks. conv=sparse passes over zero
  // blocks, which read as zeros because the target starts empty.
  const ProgramResult copy = RunProgram({"dd", "if=" + card, "of=" + dir.File("part.img"), "bs=512", "skip=62",
                                         "count=166346", "conv=sparse", "status=none"});
  ASSERT_EQ(copy.exitCode, 0) << copy.output;
  const ProgramResult check = RunProgram({"fsck.fat", "-n", dir.File("part.img")});
  EXPECT_EQ(check.exitCode, 0) << check.output;
  if (!ProgramExists("mdir")) return;
  const ProgramResult listing = RunProgram({"mdir", "-b", "-i", dir.File("part.img"), "::car_set"});
  EXPECT_NE(listing.output.find("wifi_cfg.txt"), std::string::npos) << listing.output;
  EXPECT_NE(listing.output.find("sensor2.gse2"), std::string::npos) << listing.output;
  EXPECT_EQ(listing.output.find("/."), std::string::npos) << "no temporary file left: " << listing.output;
}
