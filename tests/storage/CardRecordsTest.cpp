/*
 * Checks the 512-byte card records down to single bytes, along with the XOR check over them, the
 * card's clock and the block count derived from a disk size. Index entries and chunk trailers
 * exist in host order and in card order, and the Swap functions convert in both directions. The
 * check covers the bytes as they lie on the card, so an entry is swapped first, then stamped, then
 * tested for validity. Card times become UTC seconds through one fixed bias per zone.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/storage/ByteOrder.h"
#include "engine/storage/CardHeaderIo.h"
#include "engine/storage/CardLayout.h"
#include "engine/storage/CardRecords.h"
#include "tests/support/TempDir.h"
#include "tools/fixture/CardFixture.h"

namespace {

// The i >> 3 term keeps the bytes from repeating after 256: byte i + 256 is byte i plus 32, modulo
// 256, so the two halves of a record differ.
std::vector<std::uint8_t> Pattern(std::size_t n, unsigned seed) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = std::uint8_t((i * 131 + seed * 17 + (i >> 3)) & 0xFF);
  return v;
}

}  // namespace

TEST(XorCheck, EachCheckByteIsTheXorOfEveryFourthByte) {
  auto rec = Pattern(512, 3);
  const std::uint32_t check = XorCheck(rec.data(), 512);
  std::uint8_t bytes[4];
  std::memcpy(bytes, &check, 4);
  for (int k = 0; k < 4; ++k) {
    std::uint8_t x = 0;
    // Stops at 508 because the check word fills bytes 508 to 511 and stays out of its own sum;
    // check byte 1 covers bytes 1, 5 and so on up to 505.
    for (int i = k; i < 508; i += 4) x ^= rec[std::size_t(i)];
    EXPECT_EQ(bytes[k], x) << "check byte " << k;
  }
  // Other sizes keep the check in their last word.
  auto small = Pattern(16, 1);
  EXPECT_EQ(XorCheck(small.data(), 16), LoadLE32(&small[0]) ^ LoadLE32(&small[4]) ^ LoadLE32(&small[8]));
}

TEST(XorCheck, CardOrderAndHostOrderGiveDifferentChecks) {
  CardFixture card;
  FixtureBlock block;
  block.blockSeq = 0x01020304;
  block.chunks.push_back({.seq = 77, .time = MakeWall(2026, 1, 2, 3, 4, 5)});
  BlockIndexEntry host = FixtureIndexEntry(card, block, false);
  BlockIndexEntry stored = host;
  SwapIndexEntry(&stored);
  EXPECT_NE(XorCheck(&host, 512), XorCheck(&stored, 512));
}

TEST(RecordSwaps, ApplyingTwiceRestoresEveryRecord) {
  for (unsigned seed = 0; seed < 4; ++seed) {
    auto raw = Pattern(512, seed);
    BlockIndexEntry e;
    std::memcpy(&e, raw.data(), 512);
    SwapIndexEntry(&e);
    SwapIndexEntry(&e);
    EXPECT_EQ(std::memcmp(&e, raw.data(), 512), 0);
    ChunkTrailer t;
    std::memcpy(&t, raw.data(), 512);
    SwapChunkTrailer(&t);
    // A swap that did nothing would also restore the record after two calls, so one call has to
    // change it.
    EXPECT_NE(std::memcmp(&t, raw.data(), 512), 0);
    SwapChunkTrailer(&t);
    EXPECT_EQ(std::memcmp(&t, raw.data(), 512), 0);
    auto settings = raw;
    SwapCardSettings(settings.data());
    EXPECT_EQ(settings[8], raw[11]);
    EXPECT_EQ(settings[172], raw[175]);
    EXPECT_EQ(settings[84], raw[84]) << "bytes after 83 are not a swapped field";
    SwapCardSettings(settings.data());
    EXPECT_EQ(settings, raw);
  }
}

TEST(RecordSwaps, IndexEntryFieldsLandWhereTheLayoutPutsThem) {
  BlockIndexEntry e;
  InitIndexEntry(&e, 0x11223344, 1, 1, 0xCAFEF00D);
  e.firstChunkSeq = 0x01000002;
  e.events[15].type = 0x0008;
  SwapIndexEntry(&e);
  const auto* b = reinterpret_cast<const std::uint8_t*>(&e);
  EXPECT_EQ(LoadBE32(b + 4), 0x11223344u);
  EXPECT_EQ(LoadBE32(b + 200), 0x01000002u);
  // Events take 12 bytes each from byte 8, so event 15 starts at 188 and its type fills 198 and
  // 199, right before the first chunk sequence at 200.
  EXPECT_EQ(b[8 + 15 * 12 + 10], 0x00);
  EXPECT_EQ(b[8 + 15 * 12 + 11], 0x08);
  EXPECT_EQ(b[210], 1);
  EXPECT_EQ(b[211], 1);
  EXPECT_EQ(b[228], 0);
  EXPECT_EQ(b[229], 1);
  EXPECT_EQ(LoadBE32(b + 504), 0xCAFEF00Du);
}

// The magic, sequence and id cases stamp a new check after the damage, because a stale check would
// make the record invalid by itself and hide whether the named test works.
struct ValidityCase {
  const char* name;
  void (*damage)(std::uint8_t* stored);
  bool valid;
};

TEST(RecordValidity, EntriesAndTrailersPassOnlyWithAllFourTests) {
  const ValidityCase cases[] = {
      {"intact", [](std::uint8_t*) {}, true},
      {"bad magic", [](std::uint8_t* b) { b[1] ^= 1; StampCheck(b); }, false},
      {"only the check word is wrong", [](std::uint8_t* b) { b[509] ^= 0x40; }, false},
      {"sequence 0 with a correct check", [](std::uint8_t* b) { std::memset(b + 4, 0, 4); StampCheck(b); }, false},
      {"another card's id", [](std::uint8_t* b) { b[507] ^= 1; StampCheck(b); }, false},
      {"all zero", [](std::uint8_t* b) { std::memset(b, 0, 512); }, false},
  };
  CardFixture card;
  // 4242 is 0x1092 with its low byte at 507 in card order, so flipping bit 0 there gives 4243.
  card.cardId = 4242;
  FixtureBlock block;
  block.blockSeq = 9;
  FixtureChunk chunk{.seq = 5, .time = MakeWall(2026, 3, 1, 12, 0, 0)};
  block.chunks.push_back(chunk);
  for (const auto& c : cases) {
    BlockIndexEntry e = FixtureIndexEntry(card, block, false);
    SwapIndexEntry(&e);
    StampCheck(&e);
    c.damage(reinterpret_cast<std::uint8_t*>(&e));
    EXPECT_EQ(IsValidIndexEntry(e, 4242), c.valid) << "entry: " << c.name;
    ChunkTrailer t = FixtureTrailer(card, chunk);
    c.damage(reinterpret_cast<std::uint8_t*>(&t));
    EXPECT_EQ(IsValidChunkTrailer(t, 4242), c.valid) << "trailer: " << c.name;
  }
}

// Converted as local standard time, and shown as the recorder wrote the
// fields, summer or winter, with the display offset added.
TEST(CardTime, ConvertsAsLocalStandardTimeAndShowsTheFieldsAsWritten) {
  struct Case {
    const char* tz;
    // Seconds added to local standard time to get UTC, negative east of Greenwich: for CET,
    // midnight on 1 January 2015 is 1420070400 - 3600 = 1420066800.
    long expectBias;
  };
  const Case zones[] = {{"UTC0", 0}, {"CET-1CEST,M3.5.0,M10.5.0/3", -3600}, {"IST-5:30", -19800},
                        {"NPT-5:45", -20700}, {"EST5EDT,M3.2.0,M11.1.0", 18000},
                        // Its standard offset was an hour more in 2013 than it is now.
                        {"Europe/Moscow", -10800}};
  for (const auto& z : zones) {
    ScopedTimeZone tz(z.tz);
    EXPECT_EQ(TimeZoneBias(), z.expectBias) << z.tz;
    // The year field counts from 1800, so 215 is 2015; months count from 1.
    const CardTime newYear{215, 1, 1, 0, 0, 0};
    // 1 January 2015, local midnight: UTC midnight plus the bias.
    EXPECT_EQ(CardTimeToTime(newYear), 1420070400 + z.expectBias) << z.tz;
    // Summer too: daylight saving is never applied.
    const CardTime summer{226, 7, 15, 13, 45, 30};
    const TimeSeconds t = CardTimeToTime(summer);
    CardTime back{};
    // TimeToCardTime applies no zone itself, so the bias is taken off first; FormatCardTime below
    // takes the UTC value as it is.
    TimeToCardTime(t - TimeZoneBias(), &back);
    EXPECT_EQ(std::memcmp(&back, &summer, 6), 0) << z.tz;
    EXPECT_EQ(FormatCardTime(t, "%Y-%m-%d %H:%M:%S"), "2026-07-15 13:45:30") << z.tz;
    EXPECT_EQ(FormatCardTime(t + 3600, "%d.%m.%Y %H:%M"), "15.07.2026 14:45") << z.tz;
    EXPECT_EQ(FormatCardTime(CardTimeToTime(newYear) - 1, "%Y-%m-%d %H:%M:%S"), "2014-12-31 23:59:59") << z.tz;
    // Moscow was at UTC+4 in 2013, so noon stored with the fixed three hours would show as 13:00
    // if formatting looked up the offset of that year.
    const CardTime past{213, 1, 1, 12, 0, 0};
    EXPECT_EQ(FormatCardTime(CardTimeToTime(past), "%Y-%m-%d %H:%M:%S"), "2013-01-01 12:00:00") << z.tz;
    std::tm fields{};
    ASSERT_TRUE(CardTimeFields(t, &fields));
    EXPECT_EQ(fields.tm_hour, 13) << z.tz;
    EXPECT_EQ(fields.tm_isdst, 0) << z.tz;
  }
}

TEST(ChunkTrailerText, IsBoundedByItsField) {
  ChunkTrailer t{};
  std::memset(t.text, 'G', sizeof t.text);
  t.cardId = 0x41414141;  // no terminator anywhere near
  EXPECT_EQ(TrailerText(t).size(), kTrailerTextSize);
  EXPECT_FALSE(TrailerTextEmpty(t));
  std::memset(t.text, 0, sizeof t.text);
  EXPECT_TRUE(TrailerTextEmpty(t));
  // One nonzero byte at 80 counts as text although byte 0 is zero, so the emptiness test cannot
  // stop at the first terminator.
  t.text[80] = '$';
  EXPECT_FALSE(TrailerTextEmpty(t));
  t.sampleCount = 200;
  EXPECT_EQ(SampleCount(t), kMaxGsensorSamples);
}

// The count is the whole blocks after the data start, less 8, held between 0 and 0xFFFF: 9 blocks
// give 1, and a partial tenth adds nothing.
TEST(BlockCount, FollowsTheDiskSizeAndNeverWraps) {
  const std::int64_t data = card::kDataStart, block = card::kBlockSize;
  struct Case {
    std::int64_t bytes;
    int count;
  };
  const Case cases[] = {
      {0, 127},                     // size unknown
      {data, 127},                  // exactly the data start
      {data + 9 * block, 1},
      {data + 8 * block, 0},
      {data + 5 * block, 0},        // would be -3
      {data + 9 * block + block - 1, 1},
      {std::int64_t(32) << 30, int(((std::int64_t(32) << 30) - data) / block - 8)},
      {std::int64_t(4) << 40, 0xFFFF},  // more than the field holds
  };
  for (const auto& c : cases) EXPECT_EQ(BlockCountForSize(c.bytes), c.count) << c.bytes;
}
