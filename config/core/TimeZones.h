#pragma once
// The zones the recorder can stamp its recordings in. Row 0 is the system's
// own zone (completed by InitTimeZoneTable); rows 1-40 are fixed and ordered
// as the configuration dialog lists them (east, then west), not by offset.
// The row number is what "TimeZone" in "Config.ini" keeps.
//
// A zone is stored on the card as its offset in seconds plus 43200, so 0
// stands for -12:00 and 43200 for UTC.
//
// InitTimeZoneTable runs once on the GUI thread before any other use; the
// tables are read-only afterwards.

#include <array>
#include <cstdint>

struct TimeZoneRow {
  std::int32_t seconds;    // east positive
  std::int32_t hours;      // whole hours, negative west
  std::int32_t quarters;   // quarter hours beyond them, with the sign of the hours
  std::int32_t hourGroup;  // row of TimeZoneHourTable
  const char* name;        // shown through the language lookup
};

constexpr int kTimeZoneCount = 41;
constexpr int kTimeZoneHourGroups = 26;
constexpr int kLocalTimeZoneRow = 0;
constexpr std::int32_t kZoneValueBias = 43200;

const std::array<TimeZoneRow, kTimeZoneCount>& TimeZoneTable();
// Row 0: the local zone's whole hours; 1-13: 0, -1, ..., -12; 14-25: +1, ..., +12.
const std::array<std::int32_t, kTimeZoneHourGroups>& TimeZoneHourTable();

// Reads the C library's zone (standard time; daylight saving not applied)
// into row 0 and returns its offset in seconds, east positive.
std::int32_t InitTimeZoneTable();

// Hours 0 give 1, -1 give 2 ... -12 give 13; +1 give 14 ... +12 and above give 25.
constexpr std::int32_t HourGroupForHours(std::int32_t hours) {
  if (hours > 0) return (hours < 12 ? hours : 12) + 13;
  return 1 - (hours > -12 ? hours : -12);
}
// The first row of 1-40 whose offset equals stored - 43200; 0 when none has it.
int FindTimeZone(std::uint32_t stored);
// The card value of a row (offset + 43200); rows outside the table give that of row 0.
std::uint32_t StoredZoneValue(int row);

// The zone list entry the configuration dialog opens with: the card's zone,
// unless the card holds none (stored 0, the -12:00 row an unset record also
// gives) or no card drive is chosen; then the "TimeZone" setting, when it is
// a row of the table, else row 0.
int InitialZoneListEntry(std::uint32_t stored, bool cardDriveChosen, int configTimeZone);
