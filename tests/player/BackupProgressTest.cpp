// What a trailer says of a copy's progress, and the time left shown with it.

#include <gtest/gtest.h>

#include "player/core/BackupBlocks.h"
#include "player/core/BackupControl.h"

// A share is the distance from the first bound divided by the whole range: 51 within 1 to 101
// gives 50/100, or 0.5. Both bounds are valid positions, but a range of no length gives nothing,
// since it leaves no span to divide by.
TEST(BackupProgressTest, TrailersGiveAShareOfTheCopyOrNothing) {
  struct Case {
    const char* name;
    std::optional<double> share;
    std::optional<double> expected;
  } cases[] = {
      {"raw: first chunk", RawBackupFraction(1281, 1920, 1281), 0.0},
      {"raw: last chunk", RawBackupFraction(1281, 1920, 1920), 1.0},
      {"raw: half way", RawBackupFraction(1, 101, 51), 0.5},
      {"raw: a chunk before the first", RawBackupFraction(1281, 1920, 7), std::nullopt},
      {"raw: sequences unset", RawBackupFraction(0, 0, 5), std::nullopt},
      {"raw: one chunk only", RawBackupFraction(9, 9, 9), std::nullopt},
      {"export: half way", ExportFraction(100, 140, 120), 0.5},
      {"export: at the end", ExportFraction(100, 140, 140), 1.0},
      {"export: outside the range", ExportFraction(100, 140, 141), std::nullopt},
      {"export: a range of no length", ExportFraction(100, 100, 100), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stops here on a mismatch, so a set share guarantees that the expected value below can be
    // dereferenced.
    ASSERT_EQ(c.share.has_value(), c.expected.has_value());
    if (c.share) {
      EXPECT_DOUBLE_EQ(*c.share, *c.expected);
    }
  }
}

// The estimate is elapsed milliseconds times (1 - share) / share: a quarter done after one hour
// leaves three hours.
TEST(BackupProgressTest, TimeLeftFollowsThePaceSoFar) {
  EXPECT_EQ(BackupTimeLeft(0.5, 60000), "00:01:00");
  EXPECT_EQ(BackupTimeLeft(0.25, 3600000), "03:00:00");
  EXPECT_EQ(BackupTimeLeft(1.0, 5000), "00:00:00");
  EXPECT_EQ(BackupTimeLeft(0.001, 5000), "") << "too early to tell";
  // With no time elapsed there is no pace to extrapolate, so the text is empty.
  EXPECT_EQ(BackupTimeLeft(0.5, 0), "");
}
