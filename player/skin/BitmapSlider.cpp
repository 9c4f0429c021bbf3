#include "player/skin/BitmapSlider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

#include "player/skin/SkinBitmap.h"
#include "player/skin/WindowMessage.h"

CBitmapSlider::CBitmapSlider(QWidget* parent, int controlId) : QWidget(parent), m_id(controlId) {
  setFocusPolicy(Qt::ClickFocus);
}

bool CBitmapSlider::SetBitmapChannel(int channelBitmapId, int activeBitmapId) {
  m_channel = LoadSkinBitmap(channelBitmapId);
  m_active = LoadSkinBitmap(activeBitmapId);
  update();
  return !m_channel.isNull() && !m_active.isNull();
}

void CBitmapSlider::SetRange(int minimum, int maximum) {
  m_min = std::min(minimum, maximum);
  m_max = std::max(minimum, maximum);
  SetPos(m_pos);
}

void CBitmapSlider::SetPos(int pos) {
  m_pos = std::clamp(pos, m_min, m_max);
  update();
}

void CBitmapSlider::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const double fraction = m_max == m_min ? 0.0 : double(m_pos - m_min) / (m_max - m_min);
  const int lit = m_silent ? 0 : static_cast<int>(std::lround(m_active.width() * fraction));
  // Each part from one bitmap; a source rectangle of width 0 would draw the whole pixmap.
  if (lit > 0) p.drawPixmap(QPoint(0, 0), m_active, QRect(0, 0, lit, m_active.height()));
  if (lit < m_channel.width())
    p.drawPixmap(QPoint(lit, 0), m_channel, QRect(lit, 0, m_channel.width() - lit, m_channel.height()));
}

void CBitmapSlider::SetSilent(bool silent) {
  if (silent == m_silent) return;
  m_silent = silent;
  update();
}

int CBitmapSlider::ValueAt(double x) const {
  const double fraction = width() > 0 ? std::clamp(x / width(), 0.0, 1.0) : 0.0;
  return static_cast<int>(std::lround(m_min + (m_max - m_min) * fraction));
}

void CBitmapSlider::MoveTo(int pos) {
  pos = std::clamp(pos, m_min, m_max);
  if (pos == m_pos) return;
  m_pos = pos;
  update();
  PostWindowMessage(parentWidget(), WM_SLIDER_MOVING, m_id, m_pos);
}

void CBitmapSlider::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) MoveTo(ValueAt(e->position().x()));
}

void CBitmapSlider::mouseMoveEvent(QMouseEvent* e) {
  if (e->buttons() & Qt::LeftButton) MoveTo(ValueAt(e->position().x()));
}

void CBitmapSlider::wheelEvent(QWheelEvent* e) {
  MoveTo(m_pos + (e->angleDelta().y() > 0 ? 1 : -1));
}

void CBitmapSlider::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Left: case Qt::Key_Down: MoveTo(m_pos - 1); break;
    case Qt::Key_Right: case Qt::Key_Up: MoveTo(m_pos + 1); break;
    case Qt::Key_PageDown: MoveTo(m_pos - m_page); break;
    case Qt::Key_PageUp: MoveTo(m_pos + m_page); break;
    case Qt::Key_Home: MoveTo(m_min); break;
    case Qt::Key_End: MoveTo(m_max); break;
    default: QWidget::keyPressEvent(e);
  }
}
