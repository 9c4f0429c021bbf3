#pragma once
// The map view's window as the main window places it, and the map view's
// side of the trailer hand-over. Until the map page is there it keeps the
// fix of the last valid sentence, so the compass and the speedometer follow
// the recording.

#include <QRect>
#include <QWidget>

#include "player/core/MapViewFeed.h"

class CMapDlg : public QWidget, public MapViewFeed {
  Q_OBJECT

 public:
  explicit CMapDlg(QWidget* parent) : QWidget(parent) { hide(); }

  // Docks the map over a rectangle of the main window (its dock rectangle).
  void DockOver(const QRect& r) { m_dock = r; }
  void DockAndShow() { setGeometry(m_dock); }
  QRect DockRect() const { return m_dock; }

  // MapViewFeed.
  void SetVideoTime(std::int32_t trailerTime) override;
  void UpdateMapFromGps(const char* sentence) override;
  void ResetMap() override;
  void ResetTrack() override;
  MapFix Fix() const override { return m_fix; }
  std::int32_t VideoTime() const { return m_videoTime; }

 private:
  QRect m_dock;
  // GUI thread only.
  MapFix m_fix;
  std::int32_t m_videoTime = 0;
};
