/*
 * Checks the parsing of mount and swap tables, first on fixed lines with known results and then on
 * the mounts of the running test process.
 */
#include <gtest/gtest.h>

#include "platform/MountInfo.h"

TEST(MountInfo, ParsesKernelLines) {
  struct Case {
    const char* line;
    bool ok;
    unsigned major, minor;
    const char* mountPoint;
    const char* fsType;
    const char* source;
  } cases[] = {
      {"32 2 254:0 / / rw,relatime - ext4 /dev/vda rw", true, 254, 0, "/", "ext4", "/dev/vda"},
      // Optional fields before the separator, escaped blanks in the path.
      {"97 32 8:17 / /media/me/tovrin\\040SD rw,nosuid shared:55 master:1 - vfat /dev/sdb1 rw,uid=1000", true, 8, 17,
       "/media/me/tovrin SD", "vfat", "/dev/sdb1"},
      {"26 32 0:24 / /proc rw,relatime - proc proc rw", true, 0, 24, "/proc", "proc", "proc"},
      {"32 2 254:0 / / rw,relatime ext4 /dev/vda rw", false, 0, 0, "", "", ""},    // no separator
      {"32 2 254-0 / / rw,relatime - ext4 /dev/vda rw", false, 0, 0, "", "", ""},  // bad device
      {"", false, 0, 0, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const auto m = ParseMountInfoLine(c.line);
    // Must be an ASSERT: the checks below dereference m, which holds nothing when a line is
    // refused. Refused lines stop at the continue.
    ASSERT_EQ(m.has_value(), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(m->major, c.major);
    EXPECT_EQ(m->minor, c.minor);
    EXPECT_EQ(m->mountPoint, c.mountPoint);
    EXPECT_EQ(m->fsType, c.fsType);
    EXPECT_EQ(m->source, c.source);
  }
}

TEST(MountInfo, ReadsTheProcessMountsAndSwaps) {
  const auto mounts = ReadMountInfo();
  ASSERT_FALSE(mounts.empty());
  bool root = false;
  // Gathers over the whole list, since the root mount may stand at any position.
  for (const auto& m : mounts) root |= m.mountPoint == "/";
  EXPECT_TRUE(root);
  // The sample has a heading that must not become an entry, columns parted by tabs or blanks, and
  // an octal escape: /swap\040file must come back as "/swap file".
  const auto swaps = ParseSwaps(
      "Filename\t\t\t\tType\t\tSize\t\tUsed\t\tPriority\n/dev/sda3   partition\t8388604\t0\t-2\n/swap\\040file file 1 "
      "0 -3\n");
  EXPECT_EQ(swaps, (std::vector<std::string>{"/dev/sda3", "/swap file"}));
}
