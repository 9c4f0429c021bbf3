#include "player/skin/DigiStatic.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Segments a..g, lit per character.
quint8 SegmentsOf(QChar c) {
  static const quint8 kDigits[10] = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};
  if (c.isDigit()) return kDigits[c.digitValue()];
  if (c == u'-') return 0x40;
  return 0;
}

}  // namespace

QColor ColourFromColorRef(unsigned colorRef) {
  return QColor(colorRef & 0xff, (colorRef >> 8) & 0xff, (colorRef >> 16) & 0xff);
}

CDigiStatic::CDigiStatic(QWidget* parent) : QWidget(parent) {}

void CDigiStatic::SetColor(unsigned offColour, unsigned onColour) {
  m_off = ColourFromColorRef(offColour);
  m_on = ColourFromColorRef(onColour);
  update();
}

void CDigiStatic::SetText(const QString& text) {
  m_text = text;
  update();
}

void CDigiStatic::PaintDigit(QPainter& p, const QRectF& cell, QChar c) {
  const quint8 lit = SegmentsOf(c);
  const double w = cell.width(), h = cell.height(), t = std::max(2.0, w * 0.16);
  const double x0 = cell.left() + t * 0.6, x1 = cell.right() - t * 0.6;
  const double y0 = cell.top() + t * 0.6, ym = cell.center().y(), y1 = cell.bottom() - t * 0.6;
  // a, b, c, d, e, f, g as centre lines.
  const QLineF segs[7] = {{x0, y0, x1, y0}, {x1, y0, x1, ym}, {x1, ym, x1, y1}, {x0, y1, x1, y1},
                          {x0, ym, x0, y1}, {x0, y0, x0, ym}, {x0, ym, x1, ym}};
  (void)h;
  for (int s = 0; s < 7; ++s) {
    QPen pen((lit >> s) & 1 ? m_on : m_off, t, Qt::SolidLine, Qt::FlatCap);
    p.setPen(pen);
    const QLineF& l = segs[s];
    const QPointF d = (l.p2() - l.p1()) / std::max(1.0, l.length()) * (t * 0.6);
    p.drawLine(l.p1() + d, l.p2() - d);
  }
}

void CDigiStatic::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  const int n = std::max<int>(1, m_text.size());
  const double cellW = width() / double(n);
  const double pad = cellW * 0.14;
  for (int i = 0; i < n; ++i) {
    const QRectF cell(i * cellW + pad, height() * 0.12, cellW - 2 * pad, height() * 0.76);
    PaintDigit(p, cell, i < m_text.size() ? m_text[i] : QChar(u' '));
  }
}
