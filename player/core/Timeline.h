#pragma once
// The hour and minute timelines of one day and the calendar's recorded
// days, from the listed recordings. Times here are card times with the
// source's time offset added; days and hours are those of the card's wall
// clock (see CivilDate.h). No widgets; GUI thread.

#include <array>
#include <cstdint>
#include <set>
#include <span>
#include <vector>

#include "player/core/CivilDate.h"
#include "player/core/RecordingList.h"

// Cell colours, 0x00BBGGRR.
inline constexpr std::uint32_t kTimelineGrey = 0x686868;
inline constexpr std::uint32_t kTimelineGreen = 0x00FF00;
inline constexpr std::uint32_t kTimelineRed = 0x0000FF;
// The mark a recording leaves; marks are never lowered.
inline constexpr int kRecordedMark = 2;

// 0 grey, 1 and 2 green, anything else red.
std::uint32_t MarkColour(int mark);
bool IsRecordedColour(std::uint32_t colour);

class TimelineMarks {
 public:
  void Clear();
  // Marks the minutes of [start, end] that lie within [dayStart, dayEnd]
  // (the day's first and last second), both edge minutes included.
  void MarkDayRange(TimeSeconds start, TimeSeconds end, TimeSeconds dayStart, TimeSeconds dayEnd);
  // Clear, then every span (card times, the offset added here) on one
  // wall-clock day.
  void BuildDay(std::span<const RecordingSpan> spans, TimeSeconds offset, std::int64_t day);

  int Hour(int hour) const { return m_hours[std::size_t(hour)]; }
  int Minute(int hour, int minute) const { return m_minutes[std::size_t(hour)][std::size_t(minute)]; }
  std::uint32_t HourColour(int hour) const { return MarkColour(Hour(hour)); }
  // Grey for every minute while no hour (-1) is selected.
  std::uint32_t MinuteColour(int hour, int minute) const;

 private:
  void MarkHour(int hour);
  void MarkMinutes(int hour, int from, int to);

  std::array<int, 24> m_hours{};
  std::array<std::array<int, 60>, 24> m_minutes{};
};

// A damaged span may claim decades: one span marks at most this many days
// from its start.
inline constexpr int kMaxMarkedDaysPerSpan = 366;

// The wall-clock days the spans touch; spans that end before they start
// mark nothing.
std::set<std::int64_t> MarkedDays(std::span<const RecordingSpan> spans, TimeSeconds offset);

// Widths of `cells` cells that fill `width` pixels exactly.
std::vector<int> CellWidths(int width, int cells);

// The card time to seek to for a minute of a wall-clock day (offset taken off).
TimeSeconds GridSeekTime(std::int64_t day, int hour, int minute, TimeSeconds offset);
