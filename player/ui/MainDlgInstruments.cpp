// The main window's telemetry: the trailer handler, the speedometer, the
// G-sensor chart and the compass, and the calendar with the hour and minute
// strips, placed for the UI mode and fed from the play logic.

#include <chrono>

#include <QTreeWidget>

#include "engine/controller/EngineApi.h"
#include "player/core/Instruments.h"
#include "player/core/PlaybackControl.h"
#include "player/core/TrailerHandler.h"
#include "player/skin/DigiStatic.h"
#include "player/ui/CompassView.h"
#include "player/ui/DiskDlg.h"
#include "player/ui/GsensorChart.h"
#include "player/ui/LayoutRectQt.h"
#include "player/ui/MainDlg.h"
#include "player/ui/MapDlg.h"
#include "player/ui/SpeedUnitPicture.h"
#include "player/ui/TimelinePanel.h"

namespace {

std::uint32_t SteadyTickMs() {
  using namespace std::chrono;
  // The cast keeps the low 32 bits, so the count wraps to 0 after 2^32 ms, about 49.7 days. Take
  // differences in unsigned 32-bit arithmetic: from 4294967290 to 5 still gives 11 ms.
  return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

// Needs m_mapDlg to exist, since it is dereferenced here. The hooks capture only this and read
// m_ctrl, m_diskDlg and m_play when they run, so those must be set by the first call, not by now.
void CMainDlg::CreateInstruments() {
  m_trailers = std::make_unique<TrailerHandler>(
      *m_mapDlg, TrailerHooks{
                     .fetchTrailer = [this](ChunkTrailer* out) { return EngGetLastTrailer(m_ctrl, out); },
                     .exportRunning = [this] { return m_session.backupBusy; },
                     .exportProgress =
                         [this](const ChunkTrailer& t) { m_diskDlg->UpdateBackupProgress(t); },
                     .redrawInstruments = [this] { RedrawInstruments(); },
                     .tickMs = SteadyTickMs,
                 });
  // The chart is built on the trailer handler's curves, so the handler has to come first.
  m_chart = new CGsensorChart(this, m_trailers->Curves());
  m_compass = new CCompassView(this);
  m_speedUnitPicture = new CSpeedUnitPicture(this);
  m_timeline = new CTimelinePanel(this, {
                                            .seek =
                                                [this](TimeSeconds t) {
                                                  // Samples and map are cleared before the engine
                                                  // seeks, so telemetry fetched from the new position
                                                  // is not wiped with the old.
                                                  ClearGsensorSamples();
                                                  m_mapDlg->ResetMap();
                                                  EngSeek(m_ctrl, t);
                                                },
                                            .suspendFollow = [this](bool on) { m_play->SuspendFollow(on); },
                                        });
}

void CMainDlg::PlaceInstruments() {
  const ModeGeometry& g = Geometry(m_uiMode);
  m_chart->setGeometry(ToQRect(g.chart));
  m_chart->SetFace(g.chartFace, g.chartLeftMargin);
  // The capacity comes from the chart's shape, so it is read after the geometry and face of this
  // mode are set.
  m_trailers->Curves().SetCapacity(m_chart->Shape().Capacity());
  m_compass->setGeometry(ToQRect(g.compass));
  m_compass->SetMode(m_uiMode, g.compassFace, g.needle);
  m_speedUnitPicture->setGeometry(ToQRect(g.speedUnit));
  m_timeline->Place(g);
  RedrawInstruments();
}

// One fix is read for the whole pass, so the speed digits and the compass agree. The hidden flag
// holds back only the digits and unit picture.
void CMainDlg::RedrawInstruments() {
  const MapFix fix = m_mapDlg->Fix();
  if (!m_speedometerHidden) {
    m_speedReadout->SetText(QString::fromStdString(SpeedText(fix.speedKmh, SpeedUnit())));
    m_speedUnitPicture->SetBitmap(SpeedUnitBitmap(m_uiMode, SpeedUnit()));
  }
  m_chart->update();
  m_compass->SetFix(fix);
}

void CMainDlg::UpdateSpeedometerHidden() {
  // This compares the map's dock rectangle, not whether the map is visible.
  const bool mapInCell = m_mapDlg->DockRect() == ToQRect(Geometry(m_uiMode).viewCell);
  const bool hidden = RecordListInViewCell(m_channelLayout, !m_recordList->isHidden(), mapInCell);
  if (hidden == m_speedometerHidden) return;
  // Stored before the redraw, which tests this flag and would otherwise skip the digits again.
  m_speedometerHidden = hidden;
  if (!hidden) RedrawInstruments();  // the digits catch up with the fix at once
}

// ---- PlayerUi ----

void CMainDlg::ClearGsensorSamples() {
  m_trailers->Curves().Clear();
  m_chart->update();
}

void CMainDlg::ResetMapTrack() {
  m_mapDlg->ResetTrack();
  RedrawInstruments();
}

void CMainDlg::FollowPlaybackTime(TimeSeconds localTime) { m_timeline->Follow(localTime); }

void CMainDlg::TimelineChanged() { m_timeline->SetRecordings(m_session.recordings.Spans(), m_session.timeOffset); }

GpsFix CMainDlg::LastFix() {
  const MapFix fix = m_mapDlg->Fix();
  // The speed stays in km/h whatever unit is displayed; SpeedText is given the unit separately.
  return {fix.latitude, fix.longitude, fix.speedKmh};
}

// SpeedUnit() reads the session's card settings, so they must hold the new unit before this call.
void CMainDlg::SpeedUnitChanged() {
  // The overlay and the speedometer show the same unit.
  EngSetObdUnits(m_ctrl, SpeedUnit(), m_temperatureUnit);
  RedrawInstruments();
}
