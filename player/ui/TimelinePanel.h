#pragma once
// The main window's calendar and its four hour and minute strips (hours
// 0-11 and 12-23, minutes 0-29 and 30-59 of the selected hour): they show
// the timeline state and turn clicks into seeks. GUI thread only.

#include <QObject>
#include <array>
#include <functional>
#include <vector>

#include "player/core/MainLayout.h"
#include "player/core/TimelineState.h"

class CMonthCalCtrlEx;
class CTimelineGrid;
class QWidget;

struct TimelineHooks {
  // A recorded minute was clicked: play from this card time.
  std::function<void(TimeSeconds cardTime)> seek;
  // The user browses another day or hour (true), or chose a minute (false):
  // the strips stop or go on following the playback.
  std::function<void(bool suspended)> suspendFollow;
};

class CTimelinePanel : public QObject {
  Q_OBJECT

 public:
  CTimelinePanel(QWidget* parent, TimelineHooks hooks);

  void Place(const ModeGeometry& g);
  // The recordings changed: the calendar's days and the shown day again.
  void SetRecordings(std::vector<RecordingSpan> spans, TimeSeconds offset);
  // The calendar and the strips on a shown time (card time + offset).
  void Follow(TimeSeconds shownTime);

  CMonthCalCtrlEx* Calendar() const { return m_calendar; }
  // 0, 1: the hour strips; 2, 3: the minute strips.
  CTimelineGrid* Grid(int i) const { return m_grids[std::size_t(i)]; }
  const TimelineState& State() const { return m_state; }

 private:
  void OnDayChosen();
  void OnHourClicked(int strip, int column);
  void OnMinuteClicked(int strip, int column);
  void ClearMinuteSelection();
  void ClearGridSelection();
  void ShowRecordedDays();
  void PaintHours();
  void PaintMinutes();
  void SelectIfRecorded(CTimelineGrid* grid, int column);

  const TimelineHooks m_hooks;
  TimelineState m_state;
  CMonthCalCtrlEx* m_calendar = nullptr;
  std::array<CTimelineGrid*, 4> m_grids{};
};
