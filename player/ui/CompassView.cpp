#include "player/ui/CompassView.h"

#include <QBitmap>
#include <QFont>
#include <QPainter>

#include "player/skin/DigiStatic.h"
#include "player/skin/SkinBitmap.h"

namespace {

// Pure black of the needle bitmap is its colour key: the rose shows there.
QPixmap KeyedNeedle(int bitmap) {
  QPixmap needle = LoadSkinBitmap(bitmap);
  if (!needle.isNull()) needle.setMask(needle.createMaskFromColor(Qt::black, Qt::MaskInColor));
  return needle;
}

}  // namespace

CCompassView::CCompassView(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void CCompassView::SetMode(int mode, int faceBitmap, int needleBitmap) {
  m_face = LoadSkinBitmap(faceBitmap);
  m_needle = KeyedNeedle(needleBitmap);
  m_layout = CompassLayoutFor(mode);
  update();
}

void CCompassView::SetFix(const MapFix& fix) {
  m_fix = fix;
  update();
}

void CCompassView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (m_face.isNull())
    p.fillRect(rect(), Qt::black);
  else
    p.drawPixmap(0, 0, m_face);
  if (!m_needle.isNull()) {
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.translate(m_layout.pivot.x, m_layout.pivot.y);
    p.rotate(m_fix.courseDeg);  // clockwise on screen, as the y axis points down
    p.drawPixmap(-m_needle.width() / 2, -m_needle.height() / 2, m_needle);
    p.restore();
  }
  // The size is the recorder's; a narrow face keeps the eleven characters
  // of a line inside the box.
  QFont font(QStringLiteral("DejaVu Sans Condensed"));
  font.setPointSizeF(m_layout.fontPoints);
  p.setFont(font);
  p.setPen(ColourFromColorRef(0x0000FF));
  // Text is placed by its top, as the recorder's drawing does.
  const int ascent = p.fontMetrics().ascent();
  p.drawText(m_layout.textX, m_layout.latitudeY + ascent, QString::fromStdString(LatitudeText(m_fix.latitude)));
  p.drawText(m_layout.textX, m_layout.longitudeY + ascent, QString::fromStdString(LongitudeText(m_fix.longitude)));
}
