#include <gtest/gtest.h>

#include "engine/storage/CardHeaderIo.h"
#include "engine/storage/CardLayout.h"
#include "tests/storage/IndexTestSupport.h"
#include "tests/support/LoopDevice.h"
#include "tools/fixture/Scenarios.h"

// A real block device: the index reader sees the same card through
// "tov2://N" on a loop device as on its image file.
TEST(LoopDevice, CardOnABlockDeviceListsLikeItsImage) {
  ScopedTimeZone tz("UTC0");
  TempDir dir;
  const CardFixture card = ScenarioCard("oldest-overwritten");
  auto fromFile = OpenCardImage(card, dir, 7);
  ASSERT_FALSE(fromFile->entries.empty());

  LoopDevice loop;
  const std::string why = loop.Attach(dir.File("card7.img"));
  if (!why.empty()) GTEST_SKIP() << why;
  MapDisk(8, loop.device());
  OpenedIndex fromDevice;
  fromDevice.Read({kSourceCard, 8, {}});
  EXPECT_EQ(FormatListingJson(fromDevice.entries), FormatListingJson(fromFile->entries));

  // Devices take whole sectors only; the geometry matches the file's.
  CStoReader disk;
  ASSERT_TRUE(disk.OpenDrive(8, CStoReader::kRead));
  char buf[512];
  ASSERT_TRUE(disk.Seek(card::kHeaderCopy1 + 1));
  EXPECT_FALSE(disk.Read(buf, 512));
  ASSERT_TRUE(disk.Seek(card::kHeaderCopy1));
  EXPECT_FALSE(disk.Read(buf, 100));
  EXPECT_TRUE(disk.Read(buf, 512));
  CardHeader onDevice{}, onFile{};
  ASSERT_TRUE(BuildCardHeader(8, &onDevice, 1));
  ASSERT_TRUE(BuildCardHeader(7, &onFile, 1));
  EXPECT_EQ(onDevice.blockCount, onFile.blockCount);
  ClearDisks();
}
