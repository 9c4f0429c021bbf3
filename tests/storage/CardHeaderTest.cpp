/*
 * Makes a card image, maps it as a disk and checks the two header copies through ReadCardHeader,
 * BuildCardHeader and WriteCardHeader. One test covers which copy wins when they differ or are
 * damaged, the other the byte order on the disk. The mapping outlives a test body, so both tests
 * end with ClearDisks.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/storage/CardHeaderIo.h"
#include "engine/storage/CardLayout.h"
#include "platform/DiskRegistry.h"
#include "tests/support/TempDir.h"
#include "tools/fixture/CardFixture.h"

namespace {

constexpr int kDisk = 5;

// A card image holding only its headers; copy 2 can get another id or be damaged.
std::string HeaderCard(const TempDir& dir, std::uint32_t id1, std::uint32_t id2, bool damage1, bool damage2) {
  const std::string path = dir.File("card.img");
  CardFixture card;
  card.cardId = id1;
  card.blockCount = 3;
  std::string error;
  // EXPECT is needed here: a failing ASSERT returns without a value, which a function returning a
  // string cannot do.
  EXPECT_TRUE(WriteCardImage(card, path, &error)) << error;
  CStoReader disk;
  EXPECT_TRUE(disk.OpenFile(path, CStoReader::kReadWrite));
  CardHeader h = FixtureHeader(card);
  h.cardId = id2;
  EXPECT_TRUE(WriteCardHeader(disk, h, card::kHeaderCopy2));
  // Changes one byte inside the 512 that the check word covers and leaves the check word as it
  // was.
  auto damage = [&](std::int64_t at) {
    std::uint8_t b = 0x77;
    EXPECT_TRUE(disk.Seek(at + 100) && disk.Write(&b, 1));
  };
  if (damage1) damage(card::kHeaderCopy1);
  if (damage2) damage(card::kHeaderCopy2);
  MapDisk(kDisk, path);
  return path;
}

}  // namespace

TEST(CardHeader, BothCopiesDecideWhatIsReturned) {
  struct Case {
    const char* name;
    std::uint32_t id2;
    bool damage1, damage2;
    bool result;
    std::uint32_t id;
  };
  // A false result still fills the header. With copy 2 damaged it comes from copy 1; with copy 1
  // damaged the id is kFallbackCardId, even though copy 2 is sound and holds 222.
  const Case cases[] = {
      {"equal copies: copy 1", 111, false, false, true, 111},
      {"ids differ: copy 2", 222, false, false, true, 222},
      {"copy 2 damaged: copy 1, false", 222, false, true, false, 111},
      {"copy 1 damaged: fresh header", 222, true, false, false, kFallbackCardId},
  };
  for (const auto& c : cases) {
    TempDir dir;
    HeaderCard(dir, 111, c.id2, c.damage1, c.damage2);
    CardHeader h{};
    EXPECT_EQ(ReadCardHeader(kDisk, &h), c.result) << c.name;
    EXPECT_EQ(h.cardId, c.id) << c.name;
    EXPECT_EQ(std::memcmp(h.magic, kHeaderMagic, 4), 0) << c.name;
    if (c.result) {
      EXPECT_EQ(h.blockCount, 3) << c.name;
    }
  }
  ClearDisks();
}

TEST(CardHeader, WrittenHeaderIsBigEndianWithACardOrderCheck) {
  TempDir dir;
  HeaderCard(dir, 7, 7, false, false);
  CardHeader h{};
  ASSERT_TRUE(BuildCardHeader(kDisk, &h, 0xA1B2C3D4));
  // The expected count comes from the size the disk geometry reports for the image, not from the 3
  // in the fixture, because BuildCardHeader makes a new header for the disk.
  const int expected = BlockCountForSize(DiskGeometry::FromSize(CardImageSize(CardFixture{.blockCount = 3}), 512).Bytes());
  EXPECT_EQ(h.blockCount, expected);
  EXPECT_EQ(h.cardId, 0xA1B2C3D4u);
  // Both copies are written, because ReadCardHeader below succeeds only when copy 2 is sound as
  // well, and prefers copy 2 when the ids differ.
  ASSERT_TRUE(WriteCardHeader(kDisk, h, card::kHeaderCopy1));
  ASSERT_TRUE(WriteCardHeader(kDisk, h, card::kHeaderCopy2));

  CStoReader disk;
  ASSERT_TRUE(disk.OpenDrive(kDisk, CStoReader::kRead));
  std::uint8_t raw[512];
  // Reading the raw sector shows the stored byte order, which ReadCardHeader would hide: the high
  // byte 0xA1 of the id comes first.
  ASSERT_TRUE(disk.Seek(card::kHeaderCopy1) && disk.Read(raw, 512));
  EXPECT_EQ(raw[4], 0x10);
  EXPECT_EQ(raw[9], 1);
  EXPECT_EQ(raw[504], 0xA1);
  EXPECT_EQ(XorCheck(raw, 512), *reinterpret_cast<std::uint32_t*>(raw + 508));
  CardHeader back{};
  EXPECT_TRUE(ReadCardHeader(kDisk, &back));
  EXPECT_EQ(std::memcmp(&back.created, &h.created, 6), 0);
  EXPECT_EQ(back.blockCount, h.blockCount);
  ClearDisks();
}
