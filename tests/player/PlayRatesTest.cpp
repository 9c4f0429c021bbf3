/*
 * Checks the player's volume scales, speed clamp and step-repeat intervals against fixed numbers,
 * calling the functions directly without a window or engine.
 */
#include <gtest/gtest.h>

#include <vector>

#include "player/core/PlayRates.h"

TEST(PlayRates, VolumeScalesAndSpeedClamp) {
  struct Case {
    int in;
    int index, percent, skin;
  } cases[] = {
      {27, 0, -1825, -2700},                                                       // index 27 full; skin 27 silent
      {10, -2720, -2250, -1000}, {11, -2560, -2225, -1100}, {0, -4320, -2700, 0},  // percent 0 silent; skin 0 full
      {100, 11680, 0, -10000},                                                     // percent 100 full
      {150, 19680, 0, -15000},                                                     // percent above 100 counts as 100
      {-5, -5120, -2700, 500},
  };
  // The index column follows (index - 27) * 160 and is not clamped: 10 gives -2720. Percent
  // follows 25 * percent - 2500, so 10 gives -2250, but 0 and below give -2700. The skin column is
  // -100 per step.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(VolumeOfIndex(c.in), c.index);
    EXPECT_EQ(VolumeOfPercent(c.in), c.percent);
    EXPECT_EQ(VolumeOfSkinSlider(c.in), c.skin);
  }
  // Index 10 and below is silent for the engine (below -2699); 11 is not.
  EXPECT_LT(VolumeOfIndex(10), -2699);
  EXPECT_GE(VolumeOfIndex(11), -2699);
  EXPECT_EQ(ClampSpeedIndex(-1), 0);
  EXPECT_EQ(ClampSpeedIndex(13), 12);
  EXPECT_EQ(kPlayRates[kNormalSpeedIndex], 1.0);
}

TEST(PlayRates, StepRepeatSpeedsUpTo51Milliseconds) {
  std::vector<int> intervals{kStepRepeatFirstMs};
  // Each expected interval is four fifths of the last, rounded down: 614 gives 491. It stops at
  // 51, where another step would give 40.
  for (int i = 0; i < 16; ++i) intervals.push_back(NextStepInterval(intervals.back()));
  EXPECT_EQ(intervals,
            (std::vector<int>{1200, 960, 768, 614, 491, 392, 313, 250, 200, 160, 128, 102, 81, 64, 51, 51, 51}));
}
