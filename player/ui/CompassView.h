#pragma once
// The compass: the skin's rose with the needle turned to the course, and
// the latitude and longitude lines in red under it. GUI thread only.

#include <QPixmap>
#include <QWidget>

#include "player/core/Instruments.h"
#include "player/core/MapViewFeed.h"

class CCompassView : public QWidget {
  Q_OBJECT

 public:
  explicit CCompassView(QWidget* parent);

  // The rose, the needle (pure black shows the rose) and the places of a UI mode.
  void SetMode(int mode, int faceBitmap, int needleBitmap);
  void SetFix(const MapFix& fix);
  const MapFix& Fix() const { return m_fix; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QPixmap m_face, m_needle;
  CompassLayout m_layout;
  MapFix m_fix;
};
