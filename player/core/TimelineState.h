#pragma once
// What the calendar and the four hour and minute strips show and what a
// click on them does: the selected day, hour and minute, the marks of the
// selected day and the recorded days, from the listed recordings. The
// windows draw it and pass the clicks in. No widgets; GUI thread.

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "player/core/Timeline.h"

class TimelineState {
 public:
  // The recordings to mark (card times) and the offset their times are shown with.
  void SetRecordings(std::vector<RecordingSpan> spans, TimeSeconds offset);

  // The calendar chose a day: its marks are built. True when it is another
  // day than the one shown, which stops the strips following the playback.
  bool SelectDay(std::int64_t day);
  // A press on a calendar day: no hour, no marks until a day is chosen.
  void ForgetHour();
  // An hour cell was clicked (any hour, recorded or not). True when it is
  // another hour, which stops the following too.
  bool ClickHour(int hour);
  // A minute cell was clicked: the card time to seek to when the minute is
  // recorded and a day is selected, else nothing.
  std::optional<TimeSeconds> ClickMinute(int minute);
  // The strips and the calendar on the day, hour and minute of a shown time.
  void Follow(TimeSeconds shownTime);

  const TimelineMarks& Marks() const { return m_marks; }
  const std::set<std::int64_t>& RecordedDays() const { return m_days; }
  std::optional<std::int64_t> Day() const { return m_day; }
  int Hour() const { return m_hour; }      // -1: none
  int Minute() const { return m_minute; }

 private:
  void Rebuild();

  std::vector<RecordingSpan> m_spans;
  TimeSeconds m_offset = 0;
  TimelineMarks m_marks;
  std::set<std::int64_t> m_days;
  std::optional<std::int64_t> m_day;
  int m_hour = -1;
  int m_minute = 0;
};
