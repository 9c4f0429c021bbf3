/*
 * Paints the background pixmap at the top left corner and drags the window, by the window
 * manager's own move where that starts, else by grabbing the mouse until the left button comes up.
 */
#include "player/skin/VxSkinDialog.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "player/skin/SkinBitmap.h"

CVxSkinDialog::CVxSkinDialog(QWidget* parent) : QDialog(parent) {}

int CVxSkinDialog::SetBackgroundBitmap(int bitmapId) {
  m_background = LoadSkinBitmap(bitmapId);
  update();
  return 1;
}

void CVxSkinDialog::paintEvent(QPaintEvent* e) {
  if (m_background.isNull()) return QDialog::paintEvent(e);
  QPainter p(this);
  p.drawPixmap(0, 0, m_background);
}

void CVxSkinDialog::BeginDrag(QPointF globalPress) {
  // The window manager moves a top-level window best; where it cannot (no
  // window manager, offscreen), the dialog follows the pointer itself.
  if (isWindow() && windowHandle() && windowHandle()->startSystemMove()) return;
  m_dragging = true;
  // A dialog at (100, 50) pressed at (130, 70) gives (-30, -20); a pointer at (200, 90) then moves
  // it to (170, 70).
  m_dragOffset = pos() - globalPress.toPoint();
  // The grab brings the moves and the release here even when the press began in a child window.
  grabMouse();
}

void CVxSkinDialog::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && m_dragByClient) BeginDrag(e->globalPosition());
  QDialog::mousePressEvent(e);
}

void CVxSkinDialog::mouseMoveEvent(QMouseEvent* e) {
  if (m_dragging) move(e->globalPosition().toPoint() + m_dragOffset);
  QDialog::mouseMoveEvent(e);
}

void CVxSkinDialog::mouseReleaseEvent(QMouseEvent* e) {
  if (m_dragging && e->button() == Qt::LeftButton) {
    m_dragging = false;
    releaseMouse();
  }
  QDialog::mouseReleaseEvent(e);
}
