/*
 * Paints the skin's face, or black without one, and draws one line per axis over it from points
 * recomputed at each paint, so changed samples show at the next repaint.
 */
#include "player/ui/GsensorChart.h"

#include <QPainter>
#include <QPolygon>

#include "player/skin/DigiStatic.h"
#include "player/skin/SkinBitmap.h"

namespace {
// Axis colours, 0x00BBGGRR.
constexpr unsigned kAxisColours[3] = {0x0000FF, 0x00FF00, 0xFF4000};
}  // namespace

CGsensorChart::CGsensorChart(QWidget* parent, const GsensorCurves& curves) : QWidget(parent), m_curves(curves) {
  // Qt does not erase the background for this widget, so paintEvent has to lay down the face or
  // black before the curves.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CGsensorChart::SetFace(int bitmap, int leftMargin) {
  m_face = LoadSkinBitmap(bitmap);
  m_margin = leftMargin;
  update();
}

void CGsensorChart::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (m_face.isNull())
    p.fillRect(rect(), Qt::black);
  else
    p.drawPixmap(0, 0, m_face);
  if (m_curves.Samples().empty()) return;
  for (int axis = 0; axis < 3; ++axis) {
    const std::vector<CurvePoint> points = GsensorCurvePoints(m_curves.Samples(), axis, Shape());
    QPolygon line(static_cast<int>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i) line.setPoint(int(i), points[i].x, points[i].y);
    p.setPen(QPen(ColourFromColorRef(kAxisColours[axis]), 1));
    p.drawPolyline(line);
  }
}
