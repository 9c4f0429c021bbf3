/*
 * Ties a calendar and four strips to one timeline state. Choosing a day or an hour changes the
 * state, then the affected strips are repainted from its marks; a minute click asks the state for
 * a time and hands it to the seek hook. Playback comes in through Follow, which moves the state
 * first and the widgets after it. Both hooks are called without a test, so they must be set.
 */
#include "player/ui/TimelinePanel.h"

#include "player/ui/LayoutRectQt.h"
#include "player/ui/MonthCalCtrlEx.h"
#include "player/ui/TimelineGrid.h"

namespace {
std::int64_t DayOf(const CivilDate& d) { return DaysFromCivil(d); }
}  // namespace

CTimelinePanel::CTimelinePanel(QWidget* parent, TimelineHooks hooks) : QObject(parent), m_hooks(std::move(hooks)) {
  m_calendar = new CMonthCalCtrlEx(parent);
  m_grids = {new CTimelineGrid(parent, 12), new CTimelineGrid(parent, 12), new CTimelineGrid(parent, 30),
             new CTimelineGrid(parent, 30)};
  connect(m_calendar, &CMonthCalCtrlEx::selectionChanged, this, [this] { OnDayChosen(); });
  // The minute strips are coloured for the state's hour, so forgetting the hour means painting
  // them again too.
  connect(m_calendar, &CMonthCalCtrlEx::dayPressed, this, [this] {
    m_state.ForgetHour();
    PaintHours();
    PaintMinutes();
  });
  for (int i = 0; i < 4; ++i)
    connect(m_grids[std::size_t(i)], &CTimelineGrid::cellClicked, this, [this, i](int column) {
      if (i < 2)
        OnHourClicked(i, column);
      else
        OnMinuteClicked(i - 2, column);
    });
  m_state.SelectDay(DayOf(m_calendar->GetCurSel()));
}

void CTimelinePanel::Place(const ModeGeometry& g) {
  m_calendar->setGeometry(ToQRect(g.calendar));
  const LayoutRect* rects[4] = {&g.hourGrid1, &g.hourGrid2, &g.minuteGrid1, &g.minuteGrid2};
  for (int i = 0; i < 4; ++i) m_grids[std::size_t(i)]->setGeometry(ToQRect(*rects[i]));
}

void CTimelinePanel::SetRecordings(std::vector<RecordingSpan> spans, TimeSeconds offset) {
  ClearGridSelection();
  m_state.SetRecordings(std::move(spans), offset);
  // Selected after the new spans are in, so that the day is looked up and painted from them and
  // not from the old ones.
  m_state.SelectDay(DayOf(m_calendar->GetCurSel()));
  ShowRecordedDays();
  PaintHours();
  PaintMinutes();
}

void CTimelinePanel::ShowRecordedDays() {
  m_calendar->ClearMarkedDates();
  for (std::int64_t day : m_state.RecordedDays()) m_calendar->AddMarkedDate(CivilFromDays(day));
}

void CTimelinePanel::Follow(TimeSeconds shownTime) {
  if (shownTime == 0) return;
  ClearGridSelection();
  m_state.Follow(shownTime);
  // Day() is dereferenced without a test: this relies on the state holding a day once it has
  // followed a time.
  m_calendar->SetCurSel(CivilFromDays(*m_state.Day()), true);
  PaintHours();
  PaintMinutes();
  const int hour = m_state.Hour(), minute = m_state.Minute();
  // Must come after the painting, because SelectIfRecorded reads the colour out of the cell. At
  // 14:45 this takes strip 3, column 15, and the next line strip 1, column 2.
  SelectIfRecorded(m_grids[minute < 30 ? 2 : 3], minute % 30);
  SelectIfRecorded(m_grids[hour < 12 ? 0 : 1], hour % 12);
}

void CTimelinePanel::SelectIfRecorded(CTimelineGrid* grid, int column) {
  if (!IsRecordedColour(grid->CellColour(column))) return;
  grid->SetFocusCell(column);
  grid->SetMarkCell(column);
}

void CTimelinePanel::OnDayChosen() {
  ClearGridSelection();
  if (m_state.SelectDay(DayOf(m_calendar->GetCurSel()))) m_hooks.suspendFollow(true);
  PaintHours();
  PaintMinutes();
}

void CTimelinePanel::OnHourClicked(int strip, int column) {
  // The clicked strip has marked its own cell already, so the other hour strip is the one to
  // clear.
  m_grids[std::size_t(1 - strip)]->ClearSelection();
  // Column 3 of the second strip is hour 3 + 12 = 15.
  if (m_state.ClickHour(column + 12 * strip)) m_hooks.suspendFollow(true);
  ClearMinuteSelection();
  PaintMinutes();
}

void CTimelinePanel::OnMinuteClicked(int strip, int column) {
  // The minute strips are grids 2 and 3, so strip 0 clears grid 3 and strip 1 clears grid 2.
  m_grids[std::size_t(3 - strip)]->ClearSelection();
  const std::optional<TimeSeconds> seek = m_state.ClickMinute(column + 30 * strip);
  if (!seek) return;  // a grey minute is only selected
  m_hooks.suspendFollow(false);
  m_hooks.seek(*seek);
}

void CTimelinePanel::ClearMinuteSelection() {
  m_grids[2]->ClearSelection();
  m_grids[3]->ClearSelection();
}

void CTimelinePanel::ClearGridSelection() {
  for (CTimelineGrid* grid : m_grids) grid->ClearSelection();
}

void CTimelinePanel::PaintHours() {
  for (int h = 0; h < 24; ++h) m_grids[std::size_t(h / 12)]->SetCellColour(h % 12, m_state.Marks().HourColour(h));
}

void CTimelinePanel::PaintMinutes() {
  // Minute 42 goes to grid 2 + 1 = 3, column 12.
  for (int m = 0; m < 60; ++m)
    m_grids[std::size_t(2 + m / 30)]->SetCellColour(m % 30, m_state.Marks().MinuteColour(m_state.Hour(), m));
}
