#include <gtest/gtest.h>

#include <concepts>
#include <cstdint>
#include <type_traits>

#include "common/TimeUnits.h"

// A number never becomes a time, nor a time a number or another clock's time,
// without saying so.
static_assert(!std::is_convertible_v<std::int64_t, CardSeconds>);
static_assert(!std::is_convertible_v<std::int64_t, StreamMicros>);
static_assert(!std::is_convertible_v<std::uint32_t, TickMs>);
static_assert(!std::is_convertible_v<CardSeconds, std::int64_t>);
static_assert(!std::is_constructible_v<StreamMicros, CardSeconds>);
static_assert(!std::equality_comparable_with<CardSeconds, StreamMicros>);
static_assert(!std::totally_ordered<TickMs>, "ticks order only through the wrap-safe difference");

TEST(TimeUnits, TickDifferencesAndOrderHoldAcrossTheWrap) {
  struct Case { std::uint32_t earlier, later; std::int32_t since; };
  const Case cases[] = {
      {1000, 1040, 40},
      {0xFFFFFFF0u, 0x10u, 32},            // the tick wraps between the two
      {0xFFFFFFFFu, 0, 1},
      {0x7FFFFFF0u, 0x80000010u, 32},      // crossing the sign bit is no wrap
      {5, 5, 0},
  };
  for (const Case& c : cases) {
    const TickMs a(c.earlier), b(c.later);
    EXPECT_EQ(b.Since(a), c.since) << c.earlier << " -> " << c.later;
    EXPECT_EQ(a.Since(b), -c.since) << c.earlier << " -> " << c.later;
    EXPECT_EQ(a.IsBefore(b), c.since > 0) << c.earlier << " -> " << c.later;
    EXPECT_FALSE(b.IsBefore(a)) << c.earlier << " -> " << c.later;
    EXPECT_EQ(a.Plus(c.since), b) << c.earlier << " -> " << c.later;
  }
}

TEST(TimeUnits, StreamStepsReadFromTheLowBitsKeepTheWholeTimeApart) {
  struct Case { std::int64_t earlier, later; std::int32_t step; };
  const Case cases[] = {
      {5000, 45000, 40000},
      {0xFFFFFF00LL, 0xFFFFFF00LL + 40000, 40000},  // the low 32 bits wrap
      {0xFFFFFF00LL + 40000, 0xFFFFFF00LL, -40000},  // backward across the wrap
      {0x200000007, 0x300000007, 0},                // equal low bits, high bits apart
  };
  for (const Case& c : cases) {
    const StreamMicros a(c.earlier), b(c.later);
    EXPECT_EQ(b.StepSince(a), c.step) << c.earlier << " -> " << c.later;
    EXPECT_EQ(b.Low32(), std::uint32_t(c.later));
    EXPECT_EQ(b.Count(), c.later) << "the whole time is kept, not only its low bits";
    EXPECT_EQ(a < b, c.earlier < c.later) << "whole times order by all their bits";
  }
  EXPECT_EQ(CardSeconds(1700000000).Count(), 1700000000);
  EXPECT_LT(CardSeconds(0xFFFFFFFF), CardSeconds(0x100000000)) << "card seconds stay 64 bits";
}
