#include "player/core/Timeline.h"

#include <algorithm>

std::uint32_t MarkColour(int mark) {
  if (mark == 0) return kTimelineGrey;
  if (mark == 1 || mark == 2) return kTimelineGreen;
  return kTimelineRed;
}

bool IsRecordedColour(std::uint32_t colour) { return colour == kTimelineGreen || colour == kTimelineRed; }

void TimelineMarks::Clear() {
  m_hours.fill(0);
  for (auto& hour : m_minutes) hour.fill(0);
}

std::uint32_t TimelineMarks::MinuteColour(int hour, int minute) const {
  return hour < 0 || hour > 23 ? kTimelineGrey : MarkColour(Minute(hour, minute));
}

void TimelineMarks::MarkHour(int hour) { MarkMinutes(hour, 0, 59); }

void TimelineMarks::MarkMinutes(int hour, int from, int to) {
  int& h = m_hours[std::size_t(hour)];
  h = std::max(h, kRecordedMark);
  for (int m = from; m <= to; ++m) {
    int& mark = m_minutes[std::size_t(hour)][std::size_t(m)];
    mark = std::max(mark, kRecordedMark);
  }
}

void TimelineMarks::MarkDayRange(TimeSeconds s, TimeSeconds e, TimeSeconds d0, TimeSeconds d1) {
  if (s > e || s > d1 || e < d0) return;
  // Hour and minute of the wall clock; only used for times inside the day.
  auto hour = [d0](TimeSeconds t) { return static_cast<int>((t - d0) / 3600); };
  auto minute = [d0](TimeSeconds t) { return static_cast<int>((t - d0) % 3600 / 60); };
  const bool fromStart = s <= d0, toEnd = e >= d1;
  const int firstFull = fromStart ? 0 : hour(s) + 1;
  const int lastFull = toEnd ? 23 : hour(e) - 1;
  if (!fromStart && !toEnd && hour(s) >= hour(e)) {
    MarkMinutes(hour(s), minute(s), minute(e));
    return;
  }
  if (!fromStart) MarkMinutes(hour(s), minute(s), 59);
  for (int h = firstFull; h <= lastFull; ++h) MarkHour(h);
  if (!toEnd) MarkMinutes(hour(e), 0, minute(e));
}

void TimelineMarks::BuildDay(std::span<const RecordingSpan> spans, TimeSeconds offset, std::int64_t day) {
  Clear();
  const TimeSeconds dayStart = CardSeconds(day * 86400);
  const TimeSeconds dayEnd = dayStart + 86400 - 1;
  for (const RecordingSpan& span : spans) MarkDayRange(span.start + offset, span.end + offset, dayStart, dayEnd);
}

std::set<std::int64_t> MarkedDays(std::span<const RecordingSpan> spans, TimeSeconds offset) {
  std::set<std::int64_t> days;
  for (const RecordingSpan& span : spans) {
    if (span.end < span.start) continue;
    const std::int64_t first = WallDay(span.start + offset);
    const std::int64_t last = std::min(WallDay(span.end + offset), first + kMaxMarkedDaysPerSpan - 1);
    for (std::int64_t d = first; d <= last; ++d) days.insert(d);
  }
  return days;
}

std::vector<int> CellWidths(int width, int cells) {
  std::vector<int> widths;
  if (cells <= 0) return widths;
  const double cw = width / static_cast<double>(cells);
  for (int c = 0; c < cells; ++c) widths.push_back(static_cast<int>((c + 1) * cw) - static_cast<int>(c * cw));
  return widths;
}

TimeSeconds GridSeekTime(std::int64_t day, int hour, int minute, TimeSeconds offset) {
  return CardSeconds(day * 86400 + hour * 3600 + minute * 60) - offset;
}
