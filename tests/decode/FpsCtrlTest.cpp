#include <gtest/gtest.h>

#include <array>
#include <chrono>

#include "engine/present/ChannelPacing.h"
#include "engine/present/FpsCtrl.h"

namespace {
// A clock the test moves by hand.
Tick g_now(1000);
Tick FakeTick() { return g_now; }

// Shows `pictures` pictures, each taking `work` ms plus the pacer's wait;
// returns the waits.
std::vector<int> Play(CFpsCtrl& pacer, int pictures, int work, std::uint32_t t0, std::int32_t step, double f) {
  std::vector<int> waits;
  std::uint32_t t = t0;
  for (int i = 0; i < pictures; ++i) {
    g_now = g_now.Plus(work);
    pacer.Correct(StreamMicros(t), f);
    const int w = pacer.NextWait();
    waits.push_back(w);
    g_now = g_now.Plus(w > 1 ? w : 0);
    if (step) t += std::uint32_t(step);
  }
  return waits;
}
}  // namespace

TEST(FpsCtrl, WithoutStreamTimesWaitsConvergeOnTheIntervalLessTheWork) {
  CFpsCtrl pacer(30, 0, &FakeTick);
  pacer.SetRate(25);
  pacer.SetSpeed(1);
  const auto waits = Play(pacer, 40, 10, 0, 0, 25);
  EXPECT_EQ(waits.back(), 30);
  EXPECT_EQ(waits[1], 30) << "one picture late the correction is there";
}

TEST(FpsCtrl, ClampsACorrectionPastTheIntervalToFourFifths) {
  CFpsCtrl pacer(25, 0, &FakeTick);
  pacer.SetSpeed(1);
  pacer.Correct(StreamMicros(0), 25);              // first: elapsed 0, correction 40 -> clamp? no, exactly 40
  EXPECT_EQ(pacer.Correction(), 40);
  pacer.Correct(StreamMicros(0), 25);              // elapsed 0 again: 80 passes 40
  EXPECT_EQ(pacer.Correction(), 32);
  g_now = g_now.Plus(200);
  pacer.Correct(StreamMicros(0), 25);              // 32 + 40 - 200 = -128
  EXPECT_EQ(pacer.Correction(), -32);
}

TEST(FpsCtrl, StreamTimesSetThePaceAndFractionsAddUp) {
  CFpsCtrl pacer(30, 0, &FakeTick);
  pacer.SetSpeed(1);
  // 30 pictures a second: steps of 33,333 us. A second of pictures must take
  // a second of wall clock, not run fast by the lost fractions.
  const auto waits = Play(pacer, 300, 5, 5000, 33333, 30);
  const Tick start = g_now;
  Play(pacer, 300, 5, 5000 + 300 * 33333, 33333, 30);
  const int spent = g_now.Since(start);
  EXPECT_NEAR(spent, 10000, 30) << "300 pictures at 30 a second";
  (void)waits;
}

TEST(FpsCtrl, LimitsTheCorrectionByTheShownRate) {
  struct Case { double speed; double f; int limit; };
  const Case cases[] = {
      {4, 25, 87},    // 1400 / 4 / 4 = 87.5
      {1, 25, 56},    // 1400 / 1 / 25
      {2, 25, 350},   // 1400 / 2 / 2
      {0.5, 25, 224}, // 1400 / 0.5 / 12.5
      {1, 0, 39},     // no rate known
  };
  for (const Case& c : cases) {
    CFpsCtrl pacer(25, 0, &FakeTick);
    pacer.SetSpeed(c.speed);
    pacer.Correct(StreamMicros(1000), c.f);
    // Short regular steps with no wall time passing push the correction
    // up to its bound.
    for (int i = 0; i < 400; ++i) pacer.Correct(StreamMicros(1000 + std::uint32_t(i + 1) * 10000), c.f);
    EXPECT_EQ(pacer.Correction(), c.limit) << "speed " << c.speed << " f " << c.f;
  }
}

// From 2x only key pictures are shown (above 8x one group in speed / 4):
// each must stay up for its groups' share, so the recording's time runs
// at the chosen speed whatever the group length.
TEST(FpsCtrl, KeyPicturesOnlyKeepTheChosenSpeed) {
  struct Case { double speed; std::int32_t stepUs; };
  const Case cases[] = {
      {2, 1000000}, {2, 2000000},  // groups of one and of two seconds
      {4, 1000000}, {8, 1000000},
      {16, 4000000}, {24, 6000000}, {32, 8000000},
  };
  for (const Case& c : cases) {
    CFpsCtrl pacer(25, 0, &FakeTick);
    pacer.SetRate(25 * c.speed);
    pacer.SetSpeed(c.speed);
    Play(pacer, 10, 15, 5000, c.stepUs, 25);  // settle
    const Tick start = g_now;
    Play(pacer, 20, 15, 5000 + 10 * std::uint32_t(c.stepUs), c.stepUs, 25);
    const double wantMs = 20.0 * c.stepUs / 1000 / c.speed;
    EXPECT_NEAR(double(g_now.Since(start)), wantMs, wantMs * 0.02) << "speed " << c.speed << " step " << c.stepUs;
  }
}

// The speed changes in play: from the second picture after the change on,
// each stays up for its own step's share at the new speed (the first was
// already waited for at the old one), and a late picture is made up.
TEST(FpsCtrl, AChangeOfSpeedTakesHoldAtOnce) {
  struct Case { double from, to; std::int32_t fromStep, toStep; };
  const Case cases[] = {
      {8, 32, 1000000, 8000000},  // one group in eight
      {1, 24, 40000, 6000000},
      {32, 16, 8000000, 4000000},
  };
  for (const Case& c : cases) {
    CFpsCtrl pacer(25, 0, &FakeTick);
    pacer.SetSpeed(c.from);
    Play(pacer, 10, 15, 5000, c.fromStep, 25);
    pacer.SetSpeed(c.to);
    const std::uint32_t t0 = 5000 + 10 * std::uint32_t(c.fromStep);
    Play(pacer, 2, 15, t0, c.toStep, 25);  // the old wait, then the first at the new speed
    const Tick start = g_now;
    Play(pacer, 4, 15, t0 + 2 * std::uint32_t(c.toStep), c.toStep, 25);
    const double wantMs = 4.0 * c.toStep / 1000 / c.to;
    EXPECT_NEAR(double(g_now.Since(start)), wantMs, wantMs * 0.01) << c.from << "x to " << c.to << "x";
  }
  // Stream times that begin while the wait in force (paced by the rate) is
  // already right: from the second picture on the pace holds.
  {
    constexpr std::uint32_t kFirstTime = 0x40000000;  // a jump from no time at all
    CFpsCtrl pacer(25, 0, &FakeTick);
    pacer.SetRate(25 * 0.125);
    pacer.SetSpeed(0.125);
    Play(pacer, 10, 15, 0, 0, 25);
    Play(pacer, 2, 15, kFirstTime, 40000, 25);
    const Tick start = g_now;
    Play(pacer, 6, 15, kFirstTime + 2 * 40000, 40000, 25);
    EXPECT_NEAR(double(g_now.Since(start)), 6 * 320, 6 * 320 * 0.01) << "1/8x once stream times come";
  }
  // A picture 100 ms late at 1x: the next ones wait that much less in all.
  CFpsCtrl pacer(25, 0, &FakeTick);
  pacer.SetSpeed(1);
  Play(pacer, 10, 5, 5000, 40000, 25);
  const Tick start = g_now;
  g_now = g_now.Plus(100);
  Play(pacer, 20, 5, 5000 + 400000, 40000, 25);
  EXPECT_NEAR(double(g_now.Since(start)), 20 * 40, 6);
}

TEST(FpsCtrl, AJumpIsNoStepAndWrappedTimesStillStep) {
  CFpsCtrl pacer(25, 0, &FakeTick);
  pacer.SetSpeed(1);
  pacer.Correct(StreamMicros(100), 25);
  pacer.Correct(StreamMicros(100 + 1200000), 25);  // 1.2 s: a jump below speed 16
  EXPECT_EQ(pacer.Correction(), 0);
  // Low 32 bits wrapping to a small value is a 40 ms step like any other,
  // not a jump.
  CFpsCtrl wrap(25, 0, &FakeTick);
  wrap.SetSpeed(1);
  wrap.Correct(StreamMicros(0xFFFFFF00u), 25);
  wrap.Correct(StreamMicros(0xFFFFFF00u + 40000u), 25);
  EXPECT_EQ(wrap.Correction(), 40);
  // At 16x a step of four groups is a step; a seek 60 s ahead is not, and
  // neither is the first step from the old place after a reset.
  CFpsCtrl fast(25, 0, &FakeTick);
  fast.SetSpeed(16);
  fast.Correct(StreamMicros(100), 25);
  fast.Correct(StreamMicros(100 + 60000000), 25);
  EXPECT_EQ(fast.Correction(), 0);
  fast.Reset();
  fast.Correct(StreamMicros(100 + 4000000), 25);
  EXPECT_EQ(fast.Correction(), 0);
  fast.Correct(StreamMicros(100 + 8000000), 25);
  EXPECT_GT(fast.Correction(), 100);
}

TEST(FpsCtrl, ARateOfZeroNeitherDividesByZeroNorChangesTheRate) {
  CFpsCtrl pacer(25, 0, &FakeTick);
  EXPECT_DOUBLE_EQ(pacer.SetRate(0), 25);
  EXPECT_DOUBLE_EQ(pacer.SetRate(-3), 25);
  pacer.SetSpeed(-1);
  pacer.Correct(StreamMicros(0), 0);  // backward, no stream time, no frame rate
  EXPECT_EQ(pacer.Correction(), 40);
  pacer.SetSpeed(0);
  pacer.Correct(StreamMicros(5000), 0);
  pacer.Correct(StreamMicros(45000), 0);
  EXPECT_LE(std::abs(pacer.Correction()), 40);
}

TEST(ChannelPacing, FollowsTheMasterAfterSettling) {
  std::vector<std::unique_ptr<CFpsCtrl>> owned;
  std::array<CFpsCtrl*, kChannelCount> pacers{};
  for (int c = 0; c < kChannelCount; ++c) {
    owned.push_back(std::make_unique<CFpsCtrl>(25, c, &FakeTick));
    pacers[std::size_t(c)] = owned.back().get();
  }
  CChannelPacing pacing;
  pacing.Start();
  pacing.SetAllRates(1, pacers);
  for (int c = 0; c < kChannelCount; ++c) pacing.SetQueueCounts(c, 100, 0);
  const std::int64_t t = 5000000;
  pacing.Pace(1, StreamMicros(t), 25, pacers);  // channel 1 becomes the master
  EXPECT_EQ(pacing.Master(), 1);
  for (int i = 0; i < 7; ++i) pacing.Pace(2, StreamMicros(t + 30000), 25, pacers);
  EXPECT_EQ(pacers[2]->Adjustment(), 0) << "the first seven calls change nothing";

  struct Case { int channel; std::int64_t offsetUs; int adjustment; };
  const Case cases[] = {
      {2, 30000, 6},    // 30 ms ahead: k = 6, not past 40 / 5
      {3, 12000, 3},    // 12 ms ahead
      {4, -30000, -6},  // 30 ms behind
      {5, 200000, 6},   // far ahead at speed 1: capped at 6
      {6, 0, 0},
      {7, 20000000, 0},  // at another place (a seek the master has not reached): follows nothing
  };
  for (const Case& c : cases) {
    pacers[std::size_t(c.channel)]->Reset();
    pacing.Pace(c.channel, StreamMicros(t + c.offsetUs), 25, pacers);
    EXPECT_EQ(pacers[std::size_t(c.channel)]->Adjustment(), c.adjustment) << "channel " << c.channel;
  }
  // Channel 0 close ahead of the master takes over.
  pacing.Pace(0, StreamMicros(t + 1000), 25, pacers);
  EXPECT_EQ(pacing.Master(), 0);
}

TEST(ChannelPacing, TheMasterSlowsWhenItsQueueRunsLow) {
  std::array<CFpsCtrl*, kChannelCount> pacers{};
  CFpsCtrl master(25, 0, &FakeTick);
  pacers[0] = &master;
  CChannelPacing pacing;
  pacing.Start();
  pacing.SetAllRates(1, pacers);
  pacing.SetQueueCounts(0, 10, 70);
  pacing.Pace(0, StreamMicros(1000000), 25, pacers);
  EXPECT_EQ(master.Adjustment(), 2) << "video queue low and sound queue high";
}

// The video thread sets its own rate just before it waits: no wait is in
// progress, so nothing may be left to cut the next one short.
TEST(FpsCtrl, ARateSetWithNoWaitInProgressLeavesTheNextWaitWhole) {
  CFpsCtrl pacer(25, 0, &FakeTick);
  pacer.SetSpeed(1);
  pacer.SetRate(25);
  pacer.Correct(StreamMicros(0), 25);
  ASSERT_EQ(pacer.NextWait(), 40);
  const auto start = std::chrono::steady_clock::now();
  pacer.Wait();
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(39));
}
