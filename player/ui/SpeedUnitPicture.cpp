/*
 * Draws one skin bitmap unscaled in its top left corner, loading and repainting only when the
 * bitmap number changes.
 */
#include "player/ui/SpeedUnitPicture.h"

#include <QPainter>

#include "player/skin/SkinBitmap.h"

CSpeedUnitPicture::CSpeedUnitPicture(QWidget* parent) : QWidget(parent) {}

void CSpeedUnitPicture::SetBitmap(int bitmap) {
  if (bitmap == m_bitmap) return;
  m_bitmap = bitmap;
  m_picture = LoadSkinBitmap(bitmap);
  update();
}

void CSpeedUnitPicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(0, 0, m_picture);
}
