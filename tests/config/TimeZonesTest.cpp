/*
 * Checks the time zone table, whose local row is filled from the system zone, and the way a chosen
 * zone is stored on a card and found again. A stored value is the offset in seconds plus 43200,
 * which makes -12:00 the smallest value, 0. The table is shared by the whole process:
 * InitTimeZoneTable has to run after each change of the system zone, or the local row keeps the
 * old offset.
 */
#include <gtest/gtest.h>

#include "config/core/CardSettings.h"
#include "config/core/TimeZones.h"
#include "tests/support/TempDir.h"

TEST(TimeZones, TheLocalRowFollowsTheSystemZoneInStandardTime) {
  struct Case {
    const char* tz;
    std::int32_t seconds, hours, quarters;
  };
  // The sign in a TZ string is the reverse of the usual one, so "-5:45" means 5:45 ahead of UTC.
  // Hours and quarters both carry the sign of the offset: -12600 seconds is -3 hours and -2
  // quarters, since -10800 - 1800 = -12600.
  const Case cases[] = {
      {"UTC0", 0, 0, 0},
      {"<+0545>-5:45", 20700, 5, 3},
      {"<-0330>3:30", -12600, -3, -2},
      {"<+1245>-12:45", 45900, 12, 3},
      {"<-0930>9:30", -34200, -9, -2},
      {"CET-1CEST,M3.5.0,M10.5.0/3", 3600, 1, 0},  // daylight saving is not applied
      {"EST5EDT,M3.2.0,M11.1.0", -18000, -5, 0},
  };
  for (const auto& c : cases) {
    ScopedTimeZone tz(c.tz);
    EXPECT_EQ(InitTimeZoneTable(), c.seconds) << c.tz;
    const TimeZoneRow& local = TimeZoneTable()[kLocalTimeZoneRow];
    EXPECT_EQ(local.seconds, c.seconds) << c.tz;
    EXPECT_EQ(local.hours, c.hours) << c.tz;
    EXPECT_EQ(local.quarters, c.quarters) << c.tz;
    EXPECT_EQ(local.hourGroup, 0) << c.tz;
    EXPECT_EQ(TimeZoneHourTable()[0], c.hours) << c.tz;
    EXPECT_EQ(StoredZoneValue(kLocalTimeZoneRow), std::uint32_t(c.seconds + 43200)) << c.tz;
  }
}

TEST(TimeZones, StoredValuesRowsAndHourGroups) {
  struct Case {
    int row;
    std::uint32_t stored;
    std::int32_t hourGroup;
  };
  // Row 10 is +05:45: 20700 + 43200 = 63900. The hour group uses the whole hours, cut toward zero,
  // so row 27 at -02:30 belongs to the group of -2. Rows 23 and 24, at +13:00 and +14:00, share
  // the last group, +12.
  const Case cases[] = {
      {1, 43200, 1},  {5, 55800, 16},  {10, 63900, 18}, {22, 89100, 25}, {23, 90000, 25},
      {24, 93600, 25}, {25, 39600, 2}, {27, 34200, 3},  {37, 9000, 10},  {40, 0, 13},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StoredZoneValue(c.row), c.stored) << c.row;
    EXPECT_EQ(TimeZoneTable()[std::size_t(c.row)].hourGroup, c.hourGroup) << c.row;
    EXPECT_EQ(FindTimeZone(c.stored), c.row) << c.row;
  }
  EXPECT_EQ(FindTimeZone(43200 + 60), kLocalTimeZoneRow) << "no row has that offset";
  EXPECT_EQ(FindTimeZone(0xFFFFFFFF), kLocalTimeZoneRow);
  const std::array<std::int32_t, kTimeZoneHourGroups>& groups = TimeZoneHourTable();
  // Group 0 is the local zone, 1 is UTC, 2 to 13 count down from -1 to -12 and 14 to 25 count up
  // from 1 to 12. Hours beyond either end go to the last group on that side.
  EXPECT_EQ(groups[1], 0);
  EXPECT_EQ(groups[13], -12);
  EXPECT_EQ(groups[14], 1);
  EXPECT_EQ(groups[25], 12);
  EXPECT_EQ(HourGroupForHours(14), 25);
  EXPECT_EQ(HourGroupForHours(-13), 13);
}

TEST(TimeZones, AZoneSavedOnACardIsTheEntryTheDialogOpensWith) {
  ScopedTimeZone tz("<+0545>-5:45");
  InitTimeZoneTable();
  for (int row = 1; row < kTimeZoneCount; ++row) {
    CardSettingsBlock b;
    InitCardSettings(&b, 1);
    // The setting passed below is 7, so a result of 7 for row 40 shows that the stored 0 was taken
    // as "not set".
    SetCardZone(&b, row);
    const int expected = row == 40 ? 7 : row;  // the -12:00 value is also an unset record's: "TimeZone" wins
    EXPECT_EQ(InitialZoneListEntry(b.zoneOffset, true, 7), expected) << row;
    EXPECT_EQ(CardZoneOffset(b), TimeZoneTable()[std::size_t(row)].seconds) << row;
  }
  CardSettingsBlock local;
  InitCardSettings(&local, 1);
  SetCardZone(&local, kLocalTimeZoneRow);
  // Only the offset is stored, not the row. 63900 therefore leads to row 10, the named row with
  // +05:45.
  EXPECT_EQ(InitialZoneListEntry(local.zoneOffset, true, 0), 10) << "the local zone comes back as its named row";
  {
    ScopedTimeZone odd("<+0520>-5:20");
    InitTimeZoneTable();
    SetCardZone(&local, kLocalTimeZoneRow);
    EXPECT_EQ(InitialZoneListEntry(local.zoneOffset, true, 5), kLocalTimeZoneRow) << "no named row has +05:20";
  }
  EXPECT_EQ(InitialZoneListEntry(63900, false, 12), 12) << "no card drive: the setting";
  EXPECT_EQ(InitialZoneListEntry(0, true, 99), kLocalTimeZoneRow) << "a setting outside the table";
  EXPECT_EQ(InitialZoneListEntry(0, true, -1), kLocalTimeZoneRow);
  // The inner zone is gone by now, but the table still holds its +05:20 until it is filled again.
  InitTimeZoneTable();
}
