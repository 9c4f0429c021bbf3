/*
 * Keeps a fixed table of zone offsets and translates between its row numbers and the biased
 * seconds stored on the card. InitTimeZoneTable fills row 0 and hour group 0 from the running
 * system; the lookups then search or index the same table. Until it has run, row 0 has offset 0,
 * so StoredZoneValue(0) gives 43200, the same as UTC.
 */
#include "config/core/TimeZones.h"

#include <algorithm>

#include "engine/storage/CardTime.h"

namespace {

// Both arguments must carry the same sign: (-3, -2) gives -10800 - 1800 = -12600, which is -03:30,
// while (-3, 2) would give -02:30.
constexpr std::int32_t Seconds(std::int32_t hours, std::int32_t quarters) { return hours * 3600 + quarters * 900; }

// The group depends on whole hours only, so +05:00, +05:30 and +05:45 share group 18, and +13:00
// and +14:00 fall into group 25 with +12:00.
constexpr TimeZoneRow Row(std::int32_t hours, std::int32_t quarters, const char* name) {
  return {Seconds(hours, quarters), hours, quarters, HourGroupForHours(hours), name};
}

// The order is part of the saved configuration, since a row number is what gets kept. The -12:00
// row must also stay last, because InitialZoneListEntry recognises it by its position.
constinit std::array<TimeZoneRow, kTimeZoneCount> g_zones{{
    {0, 0, 0, 0, "Local System TimeZone"},
    Row(0, 0, "+00:00 GMT Greenwich Mean Time"),
    Row(1, 0, "+01:00 CET Central European Time"),
    Row(2, 0, "+02:00 EET Eastern European Time"),
    Row(3, 0, "+03:00 EAT East Africa Time"),
    Row(3, 2, "+03:30 IRST Iran Standard Time"),
    Row(4, 0, "+04:00 AST Arabian Standard Time"),
    Row(4, 2, "+04:30 AFT Afghanistan Time"),
    Row(5, 0, "+05:00 AMST Armenia Summer Time"),
    Row(5, 2, "+05:30 IST Indian Standard Time"),
    Row(5, 3, "+05:45 NPT Nepal Time"),
    Row(6, 0, "+06:00 BST Bangladesh Standard Time"),
    Row(6, 2, "+06:30 MST Myanmar Standard Time"),
    Row(7, 0, "+07:00 CXT Christmas Island Time"),
    Row(8, 0, "+08:00 CST China Standard Time"),
    Row(9, 0, "+09:00 JST Japan Standard Time"),
    Row(9, 2, "+09:30 ACST Australian Central Standard Time"),
    Row(10, 0, "+10:00 AEST Australian Eastern Standard Time"),
    Row(10, 2, "+10:30 ACDT Australian Central Daylight Time"),
    Row(11, 0, "+11:00 AEDT Australian Eastern Daylight Time"),
    Row(11, 2, "+11:30 NFT Norfolk Time"),
    Row(12, 0, "+12:00 FJT Fiji Time"),
    Row(12, 3, "+12:45 CHAST Chatham Standard Time"),
    Row(13, 0, "+13:00 PHOT Phoenix Island Time"),
    Row(14, 0, "+14:00 LINT Line Islands Time"),
    Row(-1, 0, "-01:00 CVT Cape Verde Time"),
    Row(-2, 0, "-02:00 GST South Georgia and the South Sandwich Islands"),
    Row(-2, -2, "-02:30 NDT Newfoundland Daylight Time"),
    Row(-3, 0, "-03:00 ART Argentina Time"),
    Row(-3, -2, "-03:30 NST Newfoundland Standard Time"),
    Row(-4, 0, "-04:00 AST Atlantic Standard Time"),
    Row(-4, -2, "-04:30 VET Venezuelan Standard Time"),
    Row(-5, 0, "-05:00 EST Eastern Standard Time (North America)"),
    Row(-6, 0, "-06:00 CST Central Standard Time (North America)"),
    Row(-7, 0, "-07:00 MST Mountain Standard Time (North America)"),
    Row(-8, 0, "-08:00 PST Pacific Standard Time (North America)"),
    Row(-9, 0, "-09:00 AKST Alaska Standard Time"),
    Row(-9, -2, "-09:30 MIT Marquesas Islands Time"),
    Row(-10, 0, "-10:00 HST Hawaii Standard Time"),
    Row(-11, 0, "-11:00 SST Samoa Standard Time"),
    Row(-12, 0, "-12:00 BIT Baker Island Time"),
}};

// Must stay in step with HourGroupForHours: index 1 holds 0, index 13 holds -12, index 14 holds
// +1.
constinit std::array<std::int32_t, kTimeZoneHourGroups> g_hourGroups{
    0, 0, -1, -2, -3, -4, -5, -6, -7, -8, -9, -10, -11, -12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

}  // namespace

const std::array<TimeZoneRow, kTimeZoneCount>& TimeZoneTable() { return g_zones; }
const std::array<std::int32_t, kTimeZoneHourGroups>& TimeZoneHourTable() { return g_hourGroups; }

std::int32_t InitTimeZoneTable() {
  // The bias counts west as positive, so it is negated to match the table.
  const auto local = std::int32_t(-TimeZoneBias());
  TimeZoneRow& row = g_zones[kLocalTimeZoneRow];
  row.seconds = local;
  row.hours = local / 3600;             // toward zero
  // For -12600 the division gives -3 hours and a remainder of -1800, hence -2 quarters. A
  // remainder below 900 seconds survives only in row.seconds.
  row.quarters = (local % 3600) / 900;  // with the sign of the remainder
  row.hourGroup = 0;
  g_hourGroups[0] = row.hours;
  return local;
}

int FindTimeZone(std::uint32_t stored) {
  // Widened to signed 64 bits so that values below the bias turn negative instead of wrapping:
  // 30600 becomes -12600, the -03:30 row.
  const std::int64_t offset = std::int64_t(stored) - kZoneValueBias;
  // Row 0 is skipped, so an offset equal to the local one is still reported as its fixed row.
  for (int r = 1; r < kTimeZoneCount; ++r)
    if (g_zones[std::size_t(r)].seconds == offset) return r;
  return kLocalTimeZoneRow;
}

std::uint32_t StoredZoneValue(int row) {
  if (row < 0 || row >= kTimeZoneCount) row = kLocalTimeZoneRow;
  // A local zone west of -12:00 (possible with a hand-made TZ) cannot be stored; it becomes -12:00.
  return std::uint32_t(std::max<std::int64_t>(0, std::int64_t(g_zones[std::size_t(row)].seconds) + kZoneValueBias));
}

int InitialZoneListEntry(std::uint32_t stored, bool cardDriveChosen, int configTimeZone) {
  const int entry = FindTimeZone(stored);
  // A stored offset that matches no row arrives here as entry 0 and is returned as such; it does
  // not fall through to the setting.
  if (cardDriveChosen && entry != kTimeZoneCount - 1) return entry;
  return configTimeZone >= 0 && configTimeZone < kTimeZoneCount ? configTimeZone : kLocalTimeZoneRow;
}
