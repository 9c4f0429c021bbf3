/*
 * Paints the icon for a control id by switching on the id and filling or stroking a few simple
 * shapes in one colour. IconPen maps unit coordinates to the largest square centred in the target
 * box, and the shape functions draw through it, so their numbers hold at any pixel size. Shapes
 * with holes are built as one path and filled with the odd-even rule, which lets whatever lies
 * behind the icon show through the holes.
 */
#include "resources/skin/SkinIcons.h"

#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>
#include <initializer_list>

namespace {

// Icons are laid out on a 0..1 square, mapped onto the box.
class IconPen {
 public:
  // The shorter side sets the scale and the square is centred on the other axis: a 30 by 20 box
  // gives a side of 20 and an origin 5 pixels in from the left. The painter is kept by reference,
  // so it must outlive the pen.
  IconPen(QPainter& p, const QRectF& box, const QColor& colour) : m_p(p), m_colour(colour) {
    const double side = std::min(box.width(), box.height());
    m_origin = QPointF(box.center().x() - side / 2, box.center().y() - side / 2);
    m_side = side;
  }

  QPointF P(double x, double y) const { return m_origin + QPointF(x * m_side, y * m_side); }
  QRectF Box(double x, double y, double w, double h) const {
    return QRectF(P(x, y), QSizeF(w * m_side, h * m_side));
  }
  double Scale(double v) const { return v * m_side; }

  void Fill(const QPainterPath& path) { m_p.fillPath(path, m_colour); }
  void Polygon(std::initializer_list<QPointF> unitPoints) {
    QPolygonF poly;
    for (const QPointF& u : unitPoints) poly << P(u.x(), u.y());
    QPainterPath path;
    path.addPolygon(poly);
    path.closeSubpath();
    Fill(path);
  }
  void Rect(double x, double y, double w, double h) { m_p.fillRect(Box(x, y, w, h), m_colour); }
  void RoundRect(double x, double y, double w, double h, double r) {
    QPainterPath path;
    path.addRoundedRect(Box(x, y, w, h), Scale(r), Scale(r));
    Fill(path);
  }
  // Strokes in unit widths, at least one pixel.
  void Stroke(const QPainterPath& path, double width) {
    // At a side of 10 pixels a width of 0.06 would be 0.6 pixels, so the floor makes it 1 and thin
    // strokes stay visible.
    QPen pen(m_colour, std::max(1.0, Scale(width)));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    m_p.strokePath(path, pen);
  }
  void Line(double x1, double y1, double x2, double y2, double width) {
    QPainterPath path(P(x1, y1));
    path.lineTo(P(x2, y2));
    Stroke(path, width);
  }
  void Arc(double cx, double cy, double r, double startDeg, double spanDeg, double width) {
    QPainterPath path;
    const QRectF box = Box(cx - r, cy - r, 2 * r, 2 * r);
    // Moves to the start of the arc first; otherwise arcTo would draw a line to it from the path's
    // initial point at the origin. Angles are in degrees, counter-clockwise from three o'clock.
    path.arcMoveTo(box, startDeg);
    path.arcTo(box, startDeg, spanDeg);
    Stroke(path, width);
  }
  void Circle(double cx, double cy, double r) {
    QPainterPath path;
    path.addEllipse(P(cx, cy), Scale(r), Scale(r));
    Fill(path);
  }
  QPainter& Painter() { return m_p; }
  const QColor& Colour() const { return m_colour; }

 private:
  QPainter& m_p;
  QColor m_colour;
  QPointF m_origin;
  double m_side = 0;
};

void TriangleRight(IconPen& i, double x, double w) { i.Polygon({{x, 0.2}, {x + w, 0.5}, {x, 0.8}}); }
void TriangleLeft(IconPen& i, double x, double w) { i.Polygon({{x + w, 0.2}, {x, 0.5}, {x + w, 0.8}}); }

void Speaker(IconPen& i) {
  i.Rect(0.12, 0.38, 0.14, 0.24);
  i.Polygon({{0.26, 0.38}, {0.5, 0.18}, {0.5, 0.82}, {0.26, 0.62}});
}

void Gear(IconPen& i) {
  QPainterPath teeth;
  const QPointF c = i.P(0.5, 0.5);
  const int n = 8;
  QPolygonF poly;
  // Two points per step, with steps 22.5 degrees apart, at radius 0.40 for a tooth and 0.30 for a
  // gap. Each step is about 17 degrees wide, which leaves some 5 degrees for the sloping flank
  // between them.
  for (int k = 0; k < n * 2; ++k) {
    const double a = (k * M_PI) / n;
    const double r = i.Scale(k % 2 == 0 ? 0.40 : 0.30);
    const double half = M_PI / (n * 2.6);
    poly << c + QPointF(r * std::cos(a - half), r * std::sin(a - half));
    poly << c + QPointF(r * std::cos(a + half), r * std::sin(a + half));
  }
  teeth.addPolygon(poly);
  teeth.closeSubpath();
  teeth.addEllipse(c, i.Scale(0.12), i.Scale(0.12));
  teeth.setFillRule(Qt::OddEvenFill);
  i.Fill(teeth);
}

void Camera(IconPen& i) {
  QPainterPath body;
  body.addRoundedRect(i.Box(0.12, 0.3, 0.76, 0.5), i.Scale(0.08), i.Scale(0.08));
  body.addRect(i.Box(0.36, 0.2, 0.28, 0.12));
  // The hump overlaps the body between y 0.3 and 0.32. Merging them first keeps the odd-even fill
  // from cutting that strip out; the lens circle is added afterwards because it must stay a hole.
  body = body.simplified();
  body.addEllipse(i.P(0.5, 0.55), i.Scale(0.17), i.Scale(0.17));
  body.setFillRule(Qt::OddEvenFill);
  i.Fill(body);
  i.Circle(0.5, 0.55, 0.09);
}

void BackupIcon(IconPen& i) {
  i.Rect(0.44, 0.14, 0.12, 0.34);
  i.Polygon({{0.28, 0.44}, {0.72, 0.44}, {0.5, 0.66}});
  QPainterPath tray(i.P(0.16, 0.6));
  tray.lineTo(i.P(0.16, 0.84));
  tray.lineTo(i.P(0.84, 0.84));
  tray.lineTo(i.P(0.84, 0.6));
  i.Stroke(tray, 0.08);
}

void PlaybackIcon(IconPen& i) {
  QPainterPath frame;
  frame.addRoundedRect(i.Box(0.12, 0.2, 0.76, 0.6), i.Scale(0.06), i.Scale(0.06));
  i.Stroke(frame, 0.07);
  for (int k = 0; k < 4; ++k) {
    i.Rect(0.2 + k * 0.17, 0.25, 0.08, 0.06);
    i.Rect(0.2 + k * 0.17, 0.69, 0.08, 0.06);
  }
  i.Polygon({{0.42, 0.38}, {0.62, 0.5}, {0.42, 0.62}});
}

void CardIcon(IconPen& i) {
  QPainterPath card;
  card.moveTo(i.P(0.26, 0.12));
  card.lineTo(i.P(0.62, 0.12));
  card.lineTo(i.P(0.76, 0.26));
  card.lineTo(i.P(0.76, 0.88));
  card.lineTo(i.P(0.26, 0.88));
  card.closeSubpath();
  for (int k = 0; k < 3; ++k) card.addRect(i.Box(0.34 + k * 0.11, 0.18, 0.06, 0.16));
  // A wiped label: formatting empties the card.
  card.addRect(i.Box(0.34, 0.5, 0.34, 0.07));
  card.addRect(i.Box(0.34, 0.66, 0.22, 0.07));
  card.setFillRule(Qt::OddEvenFill);
  i.Fill(card);
}

void Bracket(IconPen& i, bool start) {
  QPainterPath b;
  // The end bracket is the start bracket mirrored about x 0.5: 0.36 becomes 0.64 and 0.22 becomes
  // 0.78, and the arrows below follow the same rule.
  const double x0 = start ? 0.36 : 0.64, x1 = start ? 0.22 : 0.78;
  b.moveTo(i.P(x0, 0.16));
  b.lineTo(i.P(x1, 0.16));
  b.lineTo(i.P(x1, 0.84));
  b.lineTo(i.P(x0, 0.84));
  i.Stroke(b, 0.09);
  if (start)
    i.Polygon({{0.46, 0.3}, {0.78, 0.5}, {0.46, 0.7}});
  else
    i.Polygon({{0.54, 0.3}, {0.22, 0.5}, {0.54, 0.7}});
}

void Grid(IconPen& i, int n) {
  const double gap = n == 2 ? 0.08 : 0.06;
  // The grid fills 0.12 to 0.88 either way: two cells of 0.34 with one gap of 0.08, or three of
  // about 0.213 with two gaps of 0.06.
  const double cell = (0.76 - gap * (n - 1)) / n;
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) i.RoundRect(0.12 + c * (cell + gap), 0.12 + r * (cell + gap), cell, cell, 0.03);
}

void Pin(IconPen& i) {
  QPainterPath pin;
  const QRectF head = i.Box(0.26, 0.1, 0.48, 0.48);
  pin.moveTo(i.P(0.5, 0.9));
  // Runs clockwise from the lower left over the top to the lower right; arcTo adds the line up
  // from the tip and closeSubpath the one back to it.
  pin.arcTo(head, 225, -270);
  pin.closeSubpath();
  pin.addEllipse(i.P(0.5, 0.34), i.Scale(0.1), i.Scale(0.1));
  pin.setFillRule(Qt::OddEvenFill);
  i.Fill(pin);
}

void FoldedMap(IconPen& i) {
  QPainterPath map;
  map.moveTo(i.P(0.1, 0.22));
  map.lineTo(i.P(0.36, 0.14));
  map.lineTo(i.P(0.64, 0.24));
  map.lineTo(i.P(0.9, 0.16));
  map.lineTo(i.P(0.9, 0.78));
  map.lineTo(i.P(0.64, 0.86));
  map.lineTo(i.P(0.36, 0.76));
  map.lineTo(i.P(0.1, 0.84));
  map.closeSubpath();
  i.Stroke(map, 0.07);
  i.Line(0.36, 0.14, 0.36, 0.76, 0.06);
  i.Line(0.64, 0.24, 0.64, 0.86, 0.06);
}

void Wifi(IconPen& i) {
  i.Circle(0.5, 0.78, 0.07);
  i.Arc(0.5, 0.78, 0.22, 45, 90, 0.08);
  i.Arc(0.5, 0.78, 0.4, 45, 90, 0.08);
  i.Arc(0.5, 0.78, 0.58, 50, 80, 0.08);
}

}  // namespace

void PaintControlIcon(QPainter& p, int control, const QRectF& box, const QColor& colour) {
  // The saved state gives the caller back its render hints; an icon may be one step of a larger
  // drawing.
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  IconPen i(p, box, colour);
  switch (control) {
    case 1020:  // previous file
      i.Rect(0.14, 0.2, 0.08, 0.6);
      // The second triangle's tip reaches 0.04 into the first, so the pair reads as one arrow.
      // Next file uses the same numbers mirrored about x 0.5.
      TriangleLeft(i, 0.22, 0.32);
      TriangleLeft(i, 0.5, 0.32);
      break;
    case 1021:  // one frame back
      TriangleLeft(i, 0.2, 0.4);
      i.Rect(0.66, 0.2, 0.1, 0.6);
      break;
    case 1022:  // backward play
      TriangleLeft(i, 0.22, 0.56);
      break;
    case 1023:  // pause
      i.Rect(0.26, 0.2, 0.16, 0.6);
      i.Rect(0.58, 0.2, 0.16, 0.6);
      break;
    case 1024:  // stop
      i.RoundRect(0.24, 0.24, 0.52, 0.52, 0.04);
      break;
    case 1025:  // play
      TriangleRight(i, 0.24, 0.56);
      break;
    case 1026:  // one frame forward
      i.Rect(0.24, 0.2, 0.1, 0.6);
      TriangleRight(i, 0.4, 0.4);
      break;
    case 1027:  // next file
      TriangleRight(i, 0.18, 0.32);
      TriangleRight(i, 0.46, 0.32);
      i.Rect(0.78, 0.2, 0.08, 0.6);
      break;
    case 1099: Camera(i); break;
    case 1031: Gear(i); break;
    case 1030: BackupIcon(i); break;
    case 1033: PlaybackIcon(i); break;
    case 1034: CardIcon(i); break;
    case 1401: Bracket(i, true); break;
    case 1412: Bracket(i, false); break;
    case 1225:
      Speaker(i);
      i.Line(0.62, 0.5, 0.88, 0.5, 0.09);
      break;
    case 1226:
      Speaker(i);
      i.Line(0.6, 0.5, 0.88, 0.5, 0.09);
      i.Line(0.74, 0.36, 0.74, 0.64, 0.09);
      break;
    case 1553: Grid(i, 2); break;
    case 1554: Grid(i, 3); break;
    case 1032: Pin(i); break;
    case 1035: Wifi(i); break;
    case 1048: FoldedMap(i); break;
    case 1028: i.Rect(0.22, 0.62, 0.56, 0.12); break;
    case 1029:
      i.Line(0.26, 0.26, 0.74, 0.74, 0.11);
      i.Line(0.74, 0.26, 0.26, 0.74, 0.11);
      break;
    default: break;
  }
  p.restore();
}
