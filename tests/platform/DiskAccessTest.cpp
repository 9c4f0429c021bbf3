#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "platform/BlockDevice.h"
#include "platform/DiskAccess.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

// A refused open names the device, the right that is missing and the group
// that would give it.
TEST(DiskAccess, RefusalSaysWhichDeviceAndWhichRight) {
  TempDir dir;
  const std::string path = dir.File("card.img");
  std::ofstream(path) << "x";
  const group* disk = getgrnam("disk");
  if (!disk) GTEST_SKIP() << "no 'disk' group on this machine";
  ASSERT_EQ(chown(path.c_str(), 0, disk->gr_gid), 0);
  ASSERT_EQ(chmod(path.c_str(), 0660), 0);

  const std::string text = DescribeOpenRefusal(path, true, EACCES);
  EXPECT_NE(text.find(path), std::string::npos) << text;
  EXPECT_NE(text.find("read and write"), std::string::npos) << text;
  EXPECT_NE(text.find("-rw-rw----"), std::string::npos) << text;
  EXPECT_NE(text.find("group 'disk'"), std::string::npos) << text;
  EXPECT_NE(DescribeOpenRefusal(path, true, EROFS).find("write-protected"), std::string::npos);
  EXPECT_NE(DescribeOpenRefusal(path, true, EBUSY).find("mounted"), std::string::npos);
}

// The same through a real refusal: a user without rights opens the disk.
TEST(DiskAccess, BlockDeviceReportsARealRefusal) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
  TempDir dir;
  const std::string path = dir.File("card.img");
  std::ofstream(path) << "x";
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(path.c_str(), 0600), 0);
  const std::optional<std::string> result = RunAsNobody([&] {
    BlockDevice dev;
    const bool opened = dev.Open(path, BlockDevice::Access::Read);
    return (opened ? "opened" : dev.LastError()) + "\n--\n" + ReadRefusal(path);
  });
  ASSERT_TRUE(result);
  const std::string text = *result;
  EXPECT_NE(text.find("cannot open " + path + " for reading: permission denied"), std::string::npos) << text;
  EXPECT_NE(text.find("lacks the read right"), std::string::npos) << text;
  EXPECT_NE(text.find("owner root"), std::string::npos) << text;
  // The same words without keeping the disk open; nothing for a user who may read it.
  const std::string refusal = text.substr(text.find("\n--\n") + 4);
  EXPECT_EQ(refusal, text.substr(0, text.find("\n--\n"))) << text;
  EXPECT_EQ(ReadRefusal(path), "");
  EXPECT_EQ(ReadRefusal(dir.File("gone.img")), "") << "a missing disk is not a refusal";
}
