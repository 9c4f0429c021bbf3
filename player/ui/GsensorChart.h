#pragma once
// The G-sensor chart: the skin's chart face with the three axes' curves of
// the sample window over it (x red, y green, z blue). GUI thread only.

#include <QPixmap>
#include <QWidget>

#include "player/core/GsensorCurves.h"

class CGsensorChart : public QWidget {
  Q_OBJECT

 public:
  // The curves are read when painting; they must outlive the chart.
  CGsensorChart(QWidget* parent, const GsensorCurves& curves);

  // The face of a UI mode and the chart's shape (its margin for the labels).
  void SetFace(int bitmap, int leftMargin);
  ChartShape Shape() const { return {width(), height(), m_margin}; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  const GsensorCurves& m_curves;
  QPixmap m_face;
  int m_margin = 40;
};
