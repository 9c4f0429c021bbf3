#include "player/core/TimelineState.h"

void TimelineState::SetRecordings(std::vector<RecordingSpan> spans, TimeSeconds offset) {
  m_spans = std::move(spans);
  m_offset = offset;
  m_days = MarkedDays(m_spans, m_offset);
  Rebuild();
}

void TimelineState::Rebuild() {
  if (m_day)
    m_marks.BuildDay(m_spans, m_offset, *m_day);
  else
    m_marks.Clear();
}

bool TimelineState::SelectDay(std::int64_t day) {
  const bool other = m_day != day;
  m_day = day;
  Rebuild();
  return other;
}

void TimelineState::ForgetHour() {
  m_hour = -1;
  m_marks.Clear();
}

bool TimelineState::ClickHour(int hour) {
  if (hour < 0 || hour > 23) return false;
  const bool other = hour != m_hour;
  m_hour = hour;
  return other;
}

std::optional<TimeSeconds> TimelineState::ClickMinute(int minute) {
  if (minute < 0 || minute > 59) return std::nullopt;
  m_minute = minute;
  if (!m_day || !IsRecordedColour(m_marks.MinuteColour(m_hour, minute))) return std::nullopt;
  return GridSeekTime(*m_day, m_hour, minute, m_offset);
}

void TimelineState::Follow(TimeSeconds shownTime) {
  if (shownTime == 0) return;
  m_day = WallDay(shownTime);
  Rebuild();
  const TimeSeconds inDay = WallSeconds(shownTime) - *m_day * 86400;
  m_hour = static_cast<int>(inDay / 3600);
  m_minute = static_cast<int>(inDay % 3600 / 60);
}
