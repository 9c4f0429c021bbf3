/*
 * Draws a skin bitmap from its spec: PaintSkinBitmap picks a painter by role, and that painter
 * allocates an image of the spec's size, draws on it and returns it. Backgrounds place their
 * panels from the per-mode geometry and control rows, so a control that moves there takes its
 * panel along. Button and track strips are drawn frame by frame, with the frame index choosing the
 * colours. The palette, the font helper and the Panel and Well shapes are shared, which keeps
 * separately drawn bitmaps matching where they meet.
 */
#include "resources/skin/SkinPainter.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include "player/core/MainLayout.h"
#include "resources/skin/SkinIcons.h"

namespace {

// One palette for the whole skin.
namespace pal {
const QColor kWindowTop(0x1a, 0x1e, 0x25);
const QColor kWindowBottom(0x0d, 0x0f, 0x13);
const QColor kPanel(0x16, 0x1a, 0x20);
const QColor kPanelEdge(0x2c, 0x33, 0x3e);
const QColor kWell(0x08, 0x0a, 0x0d);
const QColor kAccent(0x2f, 0xa4, 0xe7);
const QColor kAccentDim(0x1d, 0x5f, 0x86);
const QColor kText(0xc9, 0xd1, 0xd9);
const QColor kTextDim(0x6e, 0x78, 0x86);
const QColor kFaceTop(0x2c, 0x33, 0x3d);
const QColor kFaceBottom(0x1d, 0x22, 0x29);
const QColor kDisabled(0x4a, 0x50, 0x58);
}  // namespace pal

// Sizes are in pixels, not points, so the text does not depend on the screen's resolution. Small
// requests are raised to 6: 0.55 of a 7 pixel unit is 3.85, rounds to 4 and ends up as 6.
QFont SkinFont(double pixelSize, bool bold = false) {
  QFont f("DejaVu Sans");
  f.setPixelSize(std::max(6, qRound(pixelSize)));
  f.setBold(bold);
  f.setLetterSpacing(QFont::PercentageSpacing, 108);
  return f;
}

// A new QImage holds undefined pixels, so the fill is needed even for a transparent picture.
// Painters that cover the whole area or want see-through corners use the default.
QImage NewImage(const SkinBitmapSpec& s, const QColor& fill = Qt::transparent) {
  QImage img(s.width, s.height, QImage::Format_ARGB32_Premultiplied);
  img.fill(fill);
  return img;
}

QRectF ToRectF(const LayoutRect& r) { return QRectF(r.left, r.top, r.Width(), r.Height()); }

// A sunken panel with a hairline edge and an optional title above it.
void Panel(QPainter& p, const QRectF& r, double radius, const QString& title = {}, double titleSize = 0) {
  QPainterPath path;
  path.addRoundedRect(r, radius, radius);
  p.fillPath(path, pal::kPanel);
  p.setPen(QPen(pal::kPanelEdge, 1));
  p.drawPath(path);
  // The title sits outside r, in a strip from 1.6 to 0.1 title heights above its top edge, so the
  // caller has to keep that room free. It is skipped unless both text and size are given.
  if (!title.isEmpty() && titleSize > 0) {
    p.setFont(SkinFont(titleSize, true));
    p.setPen(pal::kTextDim);
    p.drawText(QRectF(r.left() + radius, r.top() - titleSize * 1.6, r.width(), titleSize * 1.5),
               Qt::AlignLeft | Qt::AlignBottom, title);
  }
}

void Well(QPainter& p, const QRectF& r, double radius) {
  QPainterPath path;
  path.addRoundedRect(r, radius, radius);
  p.fillPath(path, pal::kWell);
  p.setPen(QPen(pal::kPanelEdge, 1));
  p.drawPath(path);
}

// ---- main window backgrounds -------------------------------------------

void PaintWordMark(QPainter& p, const QRectF& r) {
  const double h = r.height();
  QRectF badge(r.left(), r.top() + h * 0.2, h * 0.6, h * 0.6);
  QPainterPath lens;
  lens.addEllipse(badge);
  p.fillPath(lens, pal::kAccentDim);
  p.setPen(QPen(pal::kAccent, std::max(1.0, h * 0.05)));
  p.drawEllipse(badge.adjusted(h * 0.1, h * 0.1, -h * 0.1, -h * 0.1));
  p.setFont(SkinFont(h * 0.36, true));
  p.setPen(pal::kText);
  // The name sits on the line above the subtitle, clear of it at every size.
  p.drawText(QRectF(badge.right() + h * 0.2, r.top(), r.width(), h * 0.62), Qt::AlignBottom | Qt::AlignLeft,
             "TOVRIN2");
  p.setFont(SkinFont(h * 0.16));
  p.setPen(pal::kTextDim);
  p.drawText(QRectF(badge.right() + h * 0.22, r.top() + h * 0.62, r.width(), h * 0.3),
             Qt::AlignTop | Qt::AlignLeft, "MULTI-CHANNEL RECORDER VIEWER");
}

// Draws 4 cells for layout 4 and 9 for any other value. The rectangles from ComputeChannelLayout
// are used as image coordinates unchanged; each well reaches 2 pixels past its cell, so a rim
// remains around whatever fills the cell.
void PaintChannelCells(QPainter& p, int mode, int layout, double unit) {
  const ChannelLayoutResult cells = ComputeChannelLayout(mode, layout, false);
  const int count = layout == 4 ? 4 : 9;
  for (int i = 0; i < count; ++i) {
    const QRectF r = ToRectF(cells.rects[i]);
    Well(p, r.adjusted(-2, -2, 2, 2), 3);
    if (layout == 8 && i == 8) continue;  // the view cell: the list or the map covers it
    p.setFont(SkinFont(unit * 1.1, true));
    p.setPen(pal::kPanelEdge.lighter(140));
    p.drawText(r, Qt::AlignCenter, QString("CH %1").arg(i + 1));
    p.setFont(SkinFont(unit * 0.6));
    p.setPen(pal::kTextDim.darker(140));
    // Lowering only the top edge by 2.2 units moves the centred text down by half of that, 1.1
    // units, which puts it below the channel number.
    p.drawText(r.adjusted(0, unit * 2.2, 0, 0), Qt::AlignCenter, "NO VIDEO");
  }
}

void PaintTimelines(QPainter& p, const ModeGeometry& g, double unit) {
  const QRectF hours = ToRectF(g.hourGrid1).united(ToRectF(g.hourGrid2));
  const QRectF minutes = ToRectF(g.minuteGrid1).united(ToRectF(g.minuteGrid2));
  const double pad = unit * 0.6;
  Panel(p, minutes.united(hours).adjusted(-unit * 5, -unit * 2.6, pad, pad + unit * 1.2), unit * 0.5);
  p.setFont(SkinFont(unit * 0.72, true));
  p.setPen(pal::kTextDim);
  p.drawText(QRectF(minutes.left() - unit * 4.6, minutes.top(), unit * 4.2, minutes.height()),
             Qt::AlignVCenter | Qt::AlignRight, "MIN");
  p.drawText(QRectF(hours.left() - unit * 4.6, hours.top(), unit * 4.2, hours.height()),
             Qt::AlignVCenter | Qt::AlignRight, "HOUR");
  p.setFont(SkinFont(unit * 0.62));
  auto ticks = [&](const QRectF& band, int cells, int step, int first) {
    const double w = band.width() / cells;
    for (int c = 0; c < cells; c += step) {
      // Centres a label 4 units wide on the left edge of its cell, because the number marks where
      // the cell begins. Minutes get 0, 5 up to 55 and hours 0, 2 up to 22.
      const QRectF label(band.left() + c * w - unit * 2, band.top() - unit * 1.5, unit * 4, unit * 1.3);
      p.drawText(label, Qt::AlignHCenter | Qt::AlignBottom, QString::number(first + c));
    }
  };
  ticks(minutes, 60, 5, 0);
  ticks(hours, 24, 2, 0);
  Well(p, minutes.adjusted(-1, -1, 1, 1), 1);
  Well(p, hours.adjusted(-1, -1, 1, 1), 1);
}

// Each panel is the rectangle of its contents widened by about a unit, so it follows the mode's
// geometry. The ids looked up here need a row in every mode that has a background, since the
// result is dereferenced at once.
void PaintLeftColumn(QPainter& p, int mode, const ModeGeometry& g, double unit) {
  const QRectF compass = ToRectF(g.compass);
  Panel(p, compass.adjusted(-unit * 0.8, -unit * 0.8, unit * 0.8, unit * 0.8), unit * 0.6);
  const QRectF speed = ToRectF(g.speedReadout).united(ToRectF(g.speedUnit));
  Panel(p, speed.adjusted(-unit, -unit * 0.8, unit, unit * 0.8), unit * 0.6, "GPS SPEED", unit * 0.7);
  Well(p, ToRectF(g.speedReadout), unit * 0.3);
  const QRectF chart = ToRectF(g.chart);
  Panel(p, chart.adjusted(-unit * 0.8, -unit * 0.8, unit * 0.8, unit * 0.8), unit * 0.6, "G-SENSOR",
        unit * 0.7);
  // Volume, the mark bar, the position and the speed sliders share one panel.
  const LayoutRect* minRow = &FindSkinRow(mode, 1225)->rect;
  const LayoutRect* maxRow = &FindSkinRow(mode, 1226)->rect;
  QRectF controls = ToRectF(*minRow).united(ToRectF(*maxRow));
  for (int id : {1575, 1045, 1047}) controls = controls.united(ToRectF(FindSkinRow(mode, id)->rect));
  Panel(p, controls.adjusted(-unit, -unit * 0.8, unit, unit * 0.8), unit * 0.6, "VOLUME  \u2022  POSITION",
        unit * 0.7);
  Well(p, ToRectF(g.volumeSlider), unit * 0.3);
  p.setFont(SkinFont(unit * 0.55));
  p.setPen(pal::kTextDim);
  const QRectF speedTrack = ToRectF(FindSkinRow(mode, 1047)->rect);
  p.drawText(QRectF(speedTrack.left(), speedTrack.bottom() + 1, speedTrack.width(), unit),
             Qt::AlignLeft | Qt::AlignTop, "1/32");
  p.drawText(QRectF(speedTrack.left(), speedTrack.bottom() + 1, speedTrack.width(), unit),
             Qt::AlignHCenter | Qt::AlignTop, "1x");
  p.drawText(QRectF(speedTrack.left(), speedTrack.bottom() + 1, speedTrack.width(), unit),
             Qt::AlignRight | Qt::AlignTop, "32x");
}

void PaintTopBar(QPainter& p, int mode, const UiModeInfo& m, bool noMark, double unit) {
  // The bar ends 1.2 units below control 1099. Its gradient runs down to kWindowTop, the colour
  // the window's own gradient starts with, which keeps the step at its lower edge small.
  const QRectF bar(0, 0, m.width, FindSkinRow(mode, 1099)->rect.bottom + unit * 1.2);
  QLinearGradient grad(bar.topLeft(), bar.bottomLeft());
  grad.setColorAt(0, pal::kWindowTop.lighter(125));
  grad.setColorAt(1, pal::kWindowTop);
  p.fillRect(bar, grad);
  p.fillRect(QRectF(0, bar.bottom(), m.width, std::max(1.0, unit * 0.12)), pal::kAccentDim);
  // Recessed trays behind the button groups.
  auto tray = [&](std::initializer_list<int> ids) {
    QRectF r;
    for (int id : ids) r = r.isNull() ? ToRectF(FindSkinRow(mode, id)->rect) : r.united(ToRectF(FindSkinRow(mode, id)->rect));
    Well(p, r.adjusted(-unit * 0.4, -unit * 0.4, unit * 0.4, unit * 0.4), unit * 0.5);
  };
  // Naming two buttons per tray is enough, as the union also spans whatever lies between them.
  tray({1020, 1027});
  tray({1553, 1554});
  tray({1032, 1035});
  if (!noMark) {
    // Above the compass, which reaches up into the bar.
    const LayoutRect first = FindSkinRow(mode, 1099)->rect;
    const double bottom = Geometry(mode).compass.top - unit * 1.2;
    PaintWordMark(p, QRectF(unit * 1.5, unit * 0.4, first.left - unit * 3, bottom - unit * 0.4));
  }
}

QImage PaintBackground(const SkinBitmapSpec& s) {
  QImage img = NewImage(s);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  const UiModeInfo& m = UiMode(s.mode);
  const ModeGeometry& g = Geometry(s.mode);
  const double unit = 14.0 * m.width / 1920.0;  // one text line of mode 0 is 14 pixels
  QLinearGradient grad(0, 0, 0, m.height);
  grad.setColorAt(0, pal::kWindowTop);
  grad.setColorAt(1, pal::kWindowBottom);
  p.fillRect(img.rect(), grad);
  // Variant 108 means no mark and channel layout 8; 4 means a mark and layout 4. The hundreds are
  // tested here and the rest is taken with % 100 below.
  PaintTopBar(p, s.mode, m, s.variant >= 100, unit);
  PaintTimelines(p, g, unit);
  Panel(p, ToRectF(g.calendar).adjusted(-unit * 0.6, -unit * 0.6, unit * 0.6, unit * 0.6), unit * 0.5,
        "CALENDAR", unit * 0.7);
  // Comes after the top bar, because the compass panel reaches up into the bar and has to cover
  // it.
  PaintLeftColumn(p, s.mode, g, unit);
  PaintChannelCells(p, s.mode, s.variant % 100, unit);
  return img;
}

// ---- button strips and slider tracks ------------------------------------

enum Frame { kNormal, kHover, kPressed, kDisabled };

void PaintButtonFrame(QPainter& p, const QRectF& r, int control, Frame f) {
  const double radius = std::min(r.width(), r.height()) * 0.18;
  // Half a pixel inward puts the 1 pixel outline exactly on the outermost row and column instead
  // of spreading it over two.
  const QRectF face = r.adjusted(0.5, 0.5, -0.5, -0.5);
  QLinearGradient grad(face.topLeft(), face.bottomLeft());
  QColor edge = pal::kPanelEdge, icon = pal::kText;
  switch (f) {
    case kNormal:
      grad.setColorAt(0, pal::kFaceTop);
      grad.setColorAt(1, pal::kFaceBottom);
      break;
    case kHover:
      grad.setColorAt(0, pal::kFaceTop.lighter(130));
      grad.setColorAt(1, pal::kFaceBottom.lighter(125));
      edge = pal::kAccent;
      icon = Qt::white;
      break;
    case kPressed:
      grad.setColorAt(0, pal::kWell);
      grad.setColorAt(1, pal::kFaceBottom);
      edge = pal::kAccent;
      icon = pal::kAccent;
      break;
    case kDisabled:
      grad.setColorAt(0, pal::kPanel);
      grad.setColorAt(1, pal::kPanel);
      icon = pal::kDisabled;
      break;
  }
  QPainterPath path;
  path.addRoundedRect(face, radius, radius);
  p.fillPath(path, grad);
  p.setPen(QPen(edge, 1));
  p.drawPath(path);
  // The icon square takes 68 percent of the shorter side: a face of 50 by 40 gives 27.2. The
  // pressed frame shifts it one pixel right and down so that the button seems to sink.
  const double side = std::min(face.width(), face.height()) * 0.68;
  QRectF iconBox(face.center().x() - side / 2, face.center().y() - side / 2, side, side);
  if (f == kPressed) iconBox.translate(1, 1);
  PaintControlIcon(p, control, iconBox, icon);
}

void PaintTrackFrame(QPainter& p, const QRectF& r, int control, Frame f) {
  // The groove takes 42 percent of the height, rounded, and at least 3 pixels: 24 gives 10, while
  // 6 gives 2.52, rounded to 3.
  const double grooveHeight = std::max(3.0, std::min(r.height(), std::round(r.height() * 0.42)));
  const QRectF groove(r.left() + 1, r.center().y() - grooveHeight / 2, r.width() - 2, grooveHeight);
  QColor edge = f == kHover || f == kPressed ? pal::kAccentDim : pal::kPanelEdge;
  QPainterPath path;
  path.addRoundedRect(groove, grooveHeight / 2, grooveHeight / 2);
  p.fillPath(path, f == kDisabled ? QColor(0x26, 0x2a, 0x30) : pal::kWell);
  p.setPen(QPen(edge, 1));
  p.drawPath(path);
  if (f == kPressed) {
    QLinearGradient glow(groove.topLeft(), groove.topRight());
    glow.setColorAt(0, pal::kAccentDim);
    glow.setColorAt(1, Qt::transparent);
    p.fillPath(path, glow);
  }
  if (control == 1575) {  // the mark bar: a scale of ticks under its groove
    p.setPen(QPen(f == kDisabled ? pal::kDisabled : pal::kTextDim, 1));
    for (int k = 0; k <= 10; ++k) {
      const double x = groove.left() + groove.width() * k / 10.0;
      p.drawLine(QPointF(x, groove.bottom() + 1), QPointF(x, r.bottom() - 1));
    }
  }
}

QImage PaintStrip(const SkinBitmapSpec& s) {
  QImage img = NewImage(s);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  // Integer division: a strip 250 wide has frames of 62, and the last 2 columns stay transparent.
  const int w = s.FrameWidth();
  for (int f = 0; f < kSkinStripFrames; ++f) {
    const QRectF r(f * w, 0, w, s.height);
    p.save();
    // The clip keeps antialiased edges and icons out of the neighbouring frame; restore then drops
    // it, together with the pen set for this frame.
    p.setClipRect(r);
    if (s.role == SkinRole::Track)
      PaintTrackFrame(p, r, s.control, static_cast<Frame>(f));
    else
      PaintButtonFrame(p, r, s.control, static_cast<Frame>(f));
    p.restore();
  }
  return img;
}

QImage PaintThumb(const SkinBitmapSpec& s) {
  QImage img = NewImage(s);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QRectF r(0.5, 0.5, s.width - 1, s.height - 1);
  QLinearGradient grad(r.topLeft(), r.bottomLeft());
  if (s.variant == 0) {
    grad.setColorAt(0, QColor(0xe8, 0xee, 0xf4));
    grad.setColorAt(1, QColor(0x9a, 0xa6, 0xb4));
  } else {  // the mark bar's start and end: flags in the accent and in amber
    const QColor c = s.variant == 1 ? pal::kAccent : QColor(0xe8, 0xa3, 0x3d);
    grad.setColorAt(0, c.lighter(120));
    grad.setColorAt(1, c.darker(130));
  }
  QPainterPath path;
  path.addRoundedRect(r, std::min(r.width(), r.height()) * 0.35, std::min(r.width(), r.height()) * 0.35);
  p.fillPath(path, grad);
  p.setPen(QPen(QColor(0x10, 0x12, 0x16), 1));
  p.drawPath(path);
  if (s.width >= 10 && s.height >= 10) {  // grip lines
    p.setPen(QPen(QColor(0x55, 0x60, 0x6c), 1));
    const double cx = s.width / 2.0;
    for (int k = -1; k <= 1; ++k)
      p.drawLine(QPointF(cx + k * 3, s.height * 0.3), QPointF(cx + k * 3, s.height * 0.7));
  }
  return img;
}

// The volume channel: bars that grow to the right, unlit or lit.
QImage PaintVolume(const SkinBitmapSpec& s, bool lit) {
  // Lit and unlit use identical bar shapes, so any part of the lit picture lines up when shown
  // over the unlit one.
  QImage img = NewImage(s);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  const int bars = 28;
  const double step = s.width / double(bars);
  for (int k = 0; k < bars; ++k) {
    const double frac = (k + 1) / double(bars);
    const double h = std::max(2.0, s.height * (0.25 + 0.7 * frac));
    const QRectF bar(k * step + step * 0.18, s.height - h - 1, step * 0.64, h);
    QColor c = pal::kPanelEdge;
    // With 28 bars, 1 to 20 take the accent, 21 to 25 amber and 26 to 28 red; bar 21 is exactly
    // 0.75 and already amber.
    if (lit) c = frac < 0.75 ? pal::kAccent : (frac < 0.92 ? QColor(0xe8, 0xa3, 0x3d) : QColor(0xe5, 0x53, 0x4b));
    p.fillRect(bar, c);
  }
  return img;
}

QImage PaintChartFace(const SkinBitmapSpec& s) {
  QImage img = NewImage(s, pal::kWell);
  QPainter p(&img);
  const int margin = 40;
  const int mid = s.height / 2;
  // At a height of 140 the unit is 40 and the middle 70, so +1g lies at 30 and -1g at 110. This
  // has to match the scale at which the curves are drawn.
  const int unit = static_cast<int>(s.height / 3.5);  // the curves put +-512 here
  p.setPen(QPen(QColor(0x1c, 0x22, 0x2a), 1));
  for (int x = margin; x < s.width; x += std::max(8, s.width / 16)) p.drawLine(x, 0, x, s.height);
  // Lines every half unit up to 1.5 units above and below the middle; k * unit is multiplied
  // first, so halving loses at most half a pixel.
  for (int k = -3; k <= 3; ++k) p.drawLine(margin, mid + k * unit / 2, s.width, mid + k * unit / 2);
  p.setPen(QPen(pal::kPanelEdge.lighter(130), 1));
  p.drawLine(margin, mid, s.width, mid);
  p.setPen(QPen(pal::kPanelEdge, 1, Qt::DashLine));
  p.drawLine(margin, mid - unit, s.width, mid - unit);
  p.drawLine(margin, mid + unit, s.width, mid + unit);
  p.fillRect(QRect(0, 0, margin - 2, s.height), pal::kPanel);
  p.setPen(pal::kTextDim);
  p.setFont(SkinFont(std::max(7.0, s.height / 20.0)));
  p.drawText(QRect(0, mid - unit - 8, margin - 5, 16), Qt::AlignRight | Qt::AlignVCenter, "+1g");
  p.drawText(QRect(0, mid - 8, margin - 5, 16), Qt::AlignRight | Qt::AlignVCenter, "0");
  p.drawText(QRect(0, mid + unit - 8, margin - 5, 16), Qt::AlignRight | Qt::AlignVCenter, "-1g");
  // Legend in the curves' own colours.
  const QColor axes[3] = {QColor(0xff, 0, 0), QColor(0, 0xff, 0), QColor(0, 0x40, 0xff)};
  const char* names[3] = {"X", "Y", "Z"};
  p.setFont(SkinFont(std::max(7.0, s.height / 18.0), true));
  for (int a = 0; a < 3; ++a) {
    p.setPen(axes[a]);
    // Lines are counted up from the bottom edge, so X is highest: at a height of 140 a line is 12
    // and they start at 102, 114 and 126.
    const int line = s.height / 14 + 2;
    p.drawText(QRect(4, s.height - (3 - a) * line - 2, margin - 8, line), Qt::AlignLeft, names[a]);
  }
  return img;
}

QImage PaintCompassFace(const SkinBitmapSpec& s) {
  QImage img = NewImage(s, pal::kPanel);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  // The coordinates below are laid out for a width of 210, or 216 in mode 2, and scaled to the
  // real one. The centre must stay the needle's pivot, so change it only together with the code
  // that turns the needle.
  const double scale = s.width / (s.mode == 2 ? 216.0 : 210.0);
  const QPointF c(105 * scale, 87 * scale);  // the needle turns about this point
  const double r = 80 * scale;
  QRadialGradient grad(c, r);
  grad.setColorAt(0, QColor(0x22, 0x28, 0x31));
  grad.setColorAt(1, pal::kWell);
  p.setBrush(grad);
  p.setPen(QPen(pal::kPanelEdge.lighter(120), std::max(1.0, 1.5 * scale)));
  p.drawEllipse(c, r, r);
  for (int deg = 0; deg < 360; deg += 15) {
    // Minus 90 puts 0 degrees at the top; as y grows downwards, rising angles go clockwise, so 90
    // lands on the right where E is written.
    const double a = qDegreesToRadians(deg - 90.0);
    const double len = deg % 90 == 0 ? 12 : (deg % 45 == 0 ? 8 : 5);
    const QPointF dir(std::cos(a), std::sin(a));
    p.setPen(QPen(deg % 90 == 0 ? pal::kText : pal::kTextDim, deg % 90 == 0 ? 2 * scale : scale));
    p.drawLine(c + dir * (r - 2 * scale), c + dir * (r - (2 + len) * scale));
  }
  p.setFont(SkinFont(14 * scale, true));
  const char* letters[4] = {"N", "E", "S", "W"};
  for (int k = 0; k < 4; ++k) {
    const double a = qDegreesToRadians(k * 90.0 - 90.0);
    const QPointF at = c + QPointF(std::cos(a), std::sin(a)) * (r - 26 * scale);
    p.setPen(k == 0 ? QColor(0xe5, 0x53, 0x4b) : pal::kText);
    p.drawText(QRectF(at.x() - 10 * scale, at.y() - 10 * scale, 20 * scale, 20 * scale), Qt::AlignCenter,
               letters[k]);
  }
  // The well under the two coordinate lines the dialog writes.
  const double top = s.width * 0.89 - 16 * scale;
  Well(p, QRectF(4 * scale, top, s.width - 8 * scale, s.height - top - 4 * scale), 3 * scale);
  return img;
}

QImage PaintNeedle(const SkinBitmapSpec& s) {
  QImage img = NewImage(s, Qt::black);  // pure black is the colour key
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  const double w = s.width, h = s.height, cx = w / 2, cy = h / 2;
  QPainterPath north;
  north.moveTo(cx, 1);
  north.lineTo(cx + w * 0.42, cy);
  north.lineTo(cx - w * 0.42, cy);
  north.closeSubpath();
  QPainterPath south;
  south.moveTo(cx, h - 1);
  south.lineTo(cx + w * 0.42, cy);
  south.lineTo(cx - w * 0.42, cy);
  south.closeSubpath();
  p.fillPath(north, QColor(0xe5, 0x53, 0x4b));
  p.fillPath(south, QColor(0xd8, 0xdd, 0xe3));
  p.setBrush(QColor(0x3a, 0x42, 0x4e));
  p.setPen(QPen(QColor(0xd8, 0xdd, 0xe3), 1));
  p.drawEllipse(QPointF(cx, cy), w * 0.22, w * 0.22);
  // Drawing has to be finished before the pixels are edited directly below.
  p.end();
  // Antialiasing must not leave near-black fringes that the key keeps.
  for (int y = 0; y < img.height(); ++y) {
    // Every pixel is opaque here, so premultiplied values equal plain ones and can be read as
    // QRgb. A sum of 47 or less becomes the key, such as 15, 15, 15; the hub's dark fill adds up
    // to 202 and is kept.
    QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x)
      if (qRed(line[x]) + qGreen(line[x]) + qBlue(line[x]) < 48) line[x] = qRgb(0, 0, 0);
  }
  return img;
}

QImage PaintUnitLabel(const SkinBitmapSpec& s) {
  // Filled with the colour of the panels, so that the label blends into the speed panel behind it.
  QImage img = NewImage(s, pal::kPanel);
  QPainter p(&img);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  const char* texts[3] = {"km/h", "mph", "knots"};
  p.setFont(SkinFont(s.height * 0.62, true));
  p.setPen(pal::kAccent);
  // The clamp keeps the index inside texts: a variant of 5 shows knots.
  p.drawText(img.rect(), Qt::AlignCenter, texts[std::clamp(s.variant, 0, 2)]);
  return img;
}

QImage PaintPanel(const SkinBitmapSpec& s) {
  QImage img = NewImage(s);
  QPainter p(&img);
  QLinearGradient grad(0, 0, 0, s.height);
  grad.setColorAt(0, pal::kWindowTop);
  grad.setColorAt(1, pal::kWindowBottom);
  p.fillRect(img.rect(), grad);
  p.setPen(QPen(pal::kPanelEdge, 1));
  // drawRect with a 1 pixel pen covers one pixel more than the rectangle's size, so without the
  // shrink the right and bottom edges would fall outside the image.
  p.drawRect(img.rect().adjusted(0, 0, -1, -1));
  return img;
}

QImage PaintHeader(const SkinBitmapSpec& s) {
  QImage img = NewImage(s);
  QPainter p(&img);
  QLinearGradient grad(0, 0, s.width, 0);
  grad.setColorAt(0, pal::kAccentDim);
  grad.setColorAt(1, pal::kPanel);
  p.fillRect(img.rect(), grad);
  p.fillRect(QRect(0, s.height - 2, s.width, 2), pal::kAccent);
  return img;
}

QImage PaintAppIcon(const SkinBitmapSpec& s) {
  QImage img = NewImage(s);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QRectF r(s.width * 0.06, s.height * 0.06, s.width * 0.88, s.height * 0.88);
  QLinearGradient grad(r.topLeft(), r.bottomLeft());
  grad.setColorAt(0, pal::kFaceTop);
  grad.setColorAt(1, pal::kWindowBottom);
  QPainterPath path;
  path.addRoundedRect(r, s.width * 0.18, s.width * 0.18);
  p.fillPath(path, grad);
  p.setPen(QPen(pal::kAccent, s.width * 0.03));
  p.drawPath(path);
  // Four small screens and a play mark: several channels played at once.
  const double cell = r.width() * 0.3, gap = r.width() * 0.06;
  // Puts the centre of the two by two block on the centre of the icon: one cell and half a gap to
  // the left and up. k % 2 is the column and k / 2 the row.
  const QPointF o(r.center().x() - cell - gap / 2, r.center().y() - cell - gap / 2);
  for (int k = 0; k < 4; ++k)
    p.fillRect(QRectF(o.x() + (k % 2) * (cell + gap), o.y() + (k / 2) * (cell + gap), cell, cell),
               k == 0 ? pal::kAccent : pal::kAccentDim);
  PaintControlIcon(p, 1025, QRectF(o.x(), o.y(), cell, cell), Qt::white);
  return img;
}

}  // namespace

QImage PaintSkinBitmap(const SkinBitmapSpec& spec) {
  // The switch has no default, so a compiler that checks enum switches can report a new role
  // without a painter. A value outside the enum ends in the null image below.
  switch (spec.role) {
    case SkinRole::Background: return PaintBackground(spec);
    case SkinRole::Button:
    case SkinRole::Track: return PaintStrip(spec);
    case SkinRole::Thumb: return PaintThumb(spec);
    case SkinRole::VolumeChannel: return PaintVolume(spec, false);
    case SkinRole::VolumeActive: return PaintVolume(spec, true);
    case SkinRole::ChartFace: return PaintChartFace(spec);
    case SkinRole::CompassFace: return PaintCompassFace(spec);
    case SkinRole::Needle: return PaintNeedle(spec);
    case SkinRole::UnitLabel: return PaintUnitLabel(spec);
    case SkinRole::Panel: return PaintPanel(spec);
    case SkinRole::Header: return PaintHeader(spec);
    case SkinRole::AppIcon: return PaintAppIcon(spec);
  }
  return {};
}
