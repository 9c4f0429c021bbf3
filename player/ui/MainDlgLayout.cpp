// The main window's channel layouts and its channel windows.

#include <algorithm>

#include <QTimer>
#include <QTreeWidget>

#include "engine/controller/EngineApi.h"
#include "player/core/AppConfig.h"
#include "player/core/PlaybackControl.h"
#include "player/ui/MainDlg.h"
#include "player/ui/LayoutRectQt.h"
#include "player/ui/MapDlg.h"
#include "player/ui/PanelDlg.h"

namespace {
QRect Span(const LayoutRect& from, const LayoutRect& to) {
  return QRect(QPoint(from.left, from.top), QPoint(to.right - 1, to.bottom - 1));
}
}  // namespace

ChannelLayoutResult CMainDlg::ComputeChannelLayout(int layout) {
  ChannelLayoutResult r = ::ComputeChannelLayout(m_uiMode, layout, m_noMark);
  if (r.background != m_background) {
    m_background = r.background;
    SetBackgroundBitmap(r.background);
  }
  m_viewCell = r.viewCell;
  return r;
}

int CMainDlg::HitTestChannelCell(int x, int y) const { return ::HitTestChannelCell(m_uiMode, x, y); }

void CMainDlg::SetChannelLayout(int value) {
  const int passed = value;
  if (value == 0)
    value = m_channelLayout == 8 ? 4 : 8;
  else if (value != 4 && value != 8)
    return;
  // As passed: a 0 from the settings file stays 0 and toggles again next start.
  g_appConfig.Set(cfg::kChannel84, passed);
  const bool visible = m_channels[0]->isVisible();
  const bool anyShown = std::any_of(m_channels.begin(), m_channels.end(), [](CPanelDlg* p) { return p->isVisible(); });
  for (CPanelDlg* panel : m_channels) {
    if (panel->WindowState() == CPanelDlg::kDetached) panel->CycleWindowState();
    if (panel->WindowState() == CPanelDlg::kFullScreen) panel->CycleWindowState();
  }
  m_channelLayout = value;
  const ChannelLayoutResult eight = ::ComputeChannelLayout(m_uiMode, 8, m_noMark);
  if (value == 4) {
    if (m_mapReplay) {
      m_mapDlg->SetDockRect(Span(eight.rects[0], eight.rects[7]));
      m_mapDlg->show();
    } else {
      m_mapDlg->hide();
    }
  } else if (m_mapReplay) {
    m_mapDlg->SetDockRect(Span(eight.rects[0], eight.rects[7]));
    m_mapDlg->show();
  }
  const ChannelLayoutResult layout = ComputeChannelLayout(value);
  // The list lies under the channel windows: over the third column in the
  // eight-channel layout, inside the second cell in the four-channel one,
  // whose larger cells leave the third column's top uncovered.
  m_recordList->setGeometry(value == 4 ? ToQRect(layout.rects[1]) : Span(eight.rects[2], eight.rects[8]));
  m_recordList->lower();
  for (int c = 0; c < kChannelCount; ++c) {
    CPanelDlg* panel = m_channels[c];
    panel->SetDockRect(ToQRect(layout.rects[c]));
    panel->setGeometry(ToQRect(layout.rects[c]));
    panel->setVisible(visible);
    panel->raise();
  }
  if (value == 4) {
    for (int c = 4; c < kChannelCount; ++c) m_channels[c]->hide();
  } else {
    // The map's cell is the view cell, clear of the timelines above the grid.
    if (!m_mapReplay) m_mapDlg->SetDockRect(ToQRect(layout.rects[8]));
    m_mapDlg->DockAndShow();
  }
  m_refreshRepeat = false;
  UpdateSpeedometerHidden();
  // With every window hidden (stopped), they stay hidden: shown, they would
  // bring back the last run's pictures.
  if (anyShown) RunRefreshPass();
}

void CMainDlg::RefreshChannelWindows() {
  m_refreshRepeat = true;
  QTimer::singleShot(kRefreshDelayMs, this, [this] {
    RunRefreshPass();
    if (m_refreshRepeat) {
      m_refreshRepeat = false;
      RunRefreshPass();
    }
  });
}

// Hides the windows of channels without pictures and shows the others.
void CMainDlg::RunRefreshPass() {
  if (!m_ctrl) return;
  int blank = 0;
  for (int c = 0; c < kChannelCount; ++c) {
    if (EngIsChannelBlank(m_ctrl, c)) {
      m_channels[c]->hide();
      ++blank;
    } else if (!m_mapReplay) {
      m_channels[c]->show();
    }
  }
  m_someChannelBlank = blank > 0;
  if (m_channelLayout == 4)
    for (int c = 4; c < kChannelCount; ++c) m_channels[c]->hide();
}

void CMainDlg::OnVideoSizeChanged(int channel) {
  CPanelDlg* panel = ChannelWindow(channel);
  if (panel && panel->WindowState() == CPanelDlg::kDetached) panel->setWindowTitle(panel->Caption());
}

// The engine saw a chunk of the channel with or without pictures.
void CMainDlg::OnChannelShow(int channel, bool show) {
  CPanelDlg* panel = ChannelWindow(channel);
  if (!panel || panel->WindowState() != CPanelDlg::kDocked) return;
  if (!show) {
    panel->hide();
    return;
  }
  if (!m_mapReplay && channel < m_channelLayout) panel->show();
}

// ---- the map view's commands ---------------------------------------------------

// Map: in the 8-channel layout the map toggles between its cell and a window;
// in the 4-channel layout it has no cell and floats or hides.
void CMainDlg::OnMapCommand() {
  if (m_mapDlg->MapUnavailable()) {
    m_mapDlg->hide();
    return;
  }
  const bool shown = !m_mapDlg->isHidden();
  if (m_channelLayout == 8 || (shown && m_mapReplay)) {
    m_mapDlg->show();
    if (m_mapDlg->IsDocked())
      m_mapDlg->Undock();
    else
      m_mapDlg->Dock();
  } else if (!shown) {
    m_mapDlg->Undock();
    m_mapDlg->show();
  } else {
    m_mapDlg->hide();
    m_mapDlg->Dock();
  }
}

// DIT/MAP: the map over the first two columns with the list beside it (map
// replay), or back in the view cell.
void CMainDlg::OnDitMapCommand() {
  m_mapDlg->Dock();
  m_play->Stop();
  const ChannelLayoutResult eight = ::ComputeChannelLayout(m_uiMode, 8, m_noMark);
  const bool listShown = !m_recordList->isHidden();
  if (!listShown) {
    m_mapDlg->SetDockRect(Span(eight.rects[0], eight.rects[7]));
  } else {
    m_mapDlg->SetDockRect(ToQRect(eight.rects[8]));
    m_mapDlg->setVisible(m_channelLayout == 8);
    m_viewCell = Geometry(m_uiMode).viewCell;
    m_mapDlg->SetDockRect(ToQRect(m_viewCell));
  }
  if (listShown) {
    m_recordList->hide();
    m_mapReplay = false;
    m_mapDlg->setVisible(m_channelLayout == 8);
  } else {
    m_mapDlg->show();
    m_mapReplay = m_channels[0]->isHidden();
    m_recordList->show();
  }
  m_mapDlg->RefreshMap();
  UpdateSpeedometerHidden();
  if (!m_mapReplay) {
    ComputeChannelLayout(m_channelLayout);
    update();
  }
}
