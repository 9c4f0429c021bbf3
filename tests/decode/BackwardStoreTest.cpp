#include <gtest/gtest.h>

#include "engine/decode/BackwardStore.h"
#include "engine/decode/CodecCtx.h"
#include "engine/decode/TimeRecord.h"

namespace {
// Plays a backward run: groups of pictures in the order the source queues
// them (latest group first, each in stream order); returns what is shown.
constexpr std::int64_t kWrap = std::int64_t(1) << 32;

std::vector<int> ShowBackward(CBackwardStore& store, const std::vector<std::vector<int>>& groups) {
  std::vector<int> shown;
  for (const auto& group : groups) {
    for (std::size_t i = 0; i < group.size(); ++i) {
      std::uint8_t* b = store.TakeBuffer();
      if (!b) return shown;
      b[0] = std::uint8_t(group[i]);
      // Times past 2^32 microseconds stay whole.
      store.Keep(i == 0, kWrap + std::int64_t(group[i]) * 40000);
      const std::uint8_t* picture = nullptr;
      std::int64_t time = 0;
      if (store.Next(&picture, &time)) {
        EXPECT_EQ(time, kWrap + std::int64_t(picture[0]) * 40000);
        shown.push_back(picture[0]);
      }
    }
  }
  return shown;
}
}  // namespace

TEST(BackwardStore, ShowsEachGroupLastPictureFirstOneGroupLate) {
  CBackwardStore store;
  store.SetPictureSize(64, 48);
  const auto shown = ShowBackward(store, {{20, 21, 22, 23, 24}, {15, 16, 17, 18, 19}, {10, 11, 12, 13, 14}});
  // Nothing while the first group is decoded; then 24..20 while 15.. decode.
  EXPECT_EQ(shown, (std::vector<int>{24, 23, 22, 21, 20, 19, 18, 17, 16, 15}));
  EXPECT_LE(store.BufferCount(), 7u) << "one group's worth of buffers and a couple more";
}

TEST(BackwardStore, StaysWithinItsLimitOnLongGroups) {
  const std::size_t picture = I420Bytes(64, 48);
  CBackwardStore store(picture * 8);
  store.SetPictureSize(64, 48);
  std::vector<int> g1, g2, g3;
  for (int i = 0; i < 30; ++i) {
    g1.push_back(200 + i);
    g2.push_back(100 + i);
    g3.push_back(i);
  }
  const auto shown = ShowBackward(store, {g1, g2, g3});
  EXPECT_LE(store.BufferCount(), 8u);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), 229) << "the latest pictures of a long group are kept";
  for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_LT(shown[i] % 100, 30);
  for (std::size_t i = 1; i < shown.size(); ++i)
    if (shown[i] / 100 == shown[i - 1] / 100) {
      EXPECT_LT(shown[i], shown[i - 1]) << "still backward";
    }
}

TEST(BackwardStore, RecycleStartsOverWithoutFreeing) {
  CBackwardStore store;
  store.SetPictureSize(64, 48);
  ShowBackward(store, {{1, 2, 3}, {4}});
  const std::size_t buffers = store.BufferCount();
  store.Recycle();
  EXPECT_EQ(store.Waiting(), 0u);
  EXPECT_EQ(ShowBackward(store, {{7, 8}}), std::vector<int>{}) << "a seek shows nothing of the old groups";
  EXPECT_EQ(store.BufferCount(), buffers);
  store.SetPictureSize(32, 32);
  EXPECT_EQ(store.BufferCount(), 0u);
}

TEST(TimeRecord, ReadsSixteenHexDigits) {
  struct Case { const char* digits; std::int64_t value; bool ok; };
  const Case cases[] = {
      {"0000000000000010", 16, true},
      {"00000000000000FF", 255, true},
      {"000000000000abcd", 0xABCD, true},
      {"0000017F2A3B4C5D", 0x17F2A3B4C5D, true},
      {"000000000000001G", 0, false},
      {"00000000 0000010", 0, false},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> record = {0, 0, 0, 3};
    record.insert(record.end(), c.digits, c.digits + 16);
    const auto t = ParseTimeRecord(record.data(), record.size());
    EXPECT_EQ(t.has_value(), c.ok) << c.digits;
    if (t) {
      EXPECT_EQ(*t, c.value) << c.digits;
    }
  }
  const std::uint8_t shortRecord[] = {0, 0, 0, 3, '1', '2'};
  EXPECT_FALSE(ParseTimeRecord(shortRecord, sizeof shortRecord)) << "shorter than its digits";
  EXPECT_FALSE(ParseTimeRecord(nullptr, 0));
}
