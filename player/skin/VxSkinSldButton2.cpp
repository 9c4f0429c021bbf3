/*
 * Keeps two values on one track and moves one of them per drag. A press picks a thumb into
 * m_active; that press, the moves and the release all go through MoveActiveTo, where ValueAt turns
 * the pointer into a value and PlaceThumb stores it and derives the drawn offset. SetThumbPos ends
 * in PlaceThumb too, so code and mouse place a thumb alike.
 */
#include "player/skin/VxSkinSldButton2.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "player/skin/SkinBitmap.h"
#include "player/skin/WindowMessage.h"

CVxSkinSldButton2::CVxSkinSldButton2(QWidget* parent) : CVxSkinButton(parent, kPushButton) {
  setFocusPolicy(Qt::NoFocus);
}

void CVxSkinSldButton2::SetRange(std::int64_t minimum, std::int64_t maximum, bool redraw) {
  if (m_twin) m_twin->SetRange(minimum, maximum, redraw);
  m_min = minimum;
  m_max = maximum;
  // The new limits must be stored before this, as placing a thumb scales by them. With equal
  // limits both calls return early and the thumbs keep their values; otherwise thumb 1 ends up
  // active.
  SetThumbPos(0, minimum);
  SetThumbPos(1, maximum);
  if (redraw) update();
}

// Also makes the thumb the active one; unlike the range, the value is not passed to the twin.
void CVxSkinSldButton2::SetThumbPos(int thumb, std::int64_t value) {
  if (m_max == m_min) return;
  thumb = Clamp(thumb);
  m_active = thumb;
  PlaceThumb(thumb, value);
}

std::int64_t CVxSkinSldButton2::GetThumbValue(int thumb) {
  thumb = Clamp(thumb);
  // std::clamp needs its bounds in order, hence min and max for a range that runs backwards. In a
  // range of 0..100, a thumb dragged to -7 is stored and returned as 0.
  m_value[thumb] = std::clamp(m_value[thumb], std::min(m_min, m_max), std::max(m_min, m_max));
  return m_value[thumb];
}

void CVxSkinSldButton2::SetKind(int kind) {
  if (m_twin) m_twin->SetKind(kind);
  m_kind = kind;
}

void CVxSkinSldButton2::SetVertical(bool vertical) {
  if (m_twin) m_twin->SetVertical(vertical);
  m_vertical = vertical;
  update();
}

bool CVxSkinSldButton2::SetThumbBitmaps(int startBitmapId, int endBitmapId) {
  m_thumbs[0] = LoadSkinBitmap(startBitmapId);
  m_thumbs[1] = LoadSkinBitmap(endBitmapId);
  update();
  return !m_thumbs[0].isNull() && !m_thumbs[1].isNull();
}

QPoint CVxSkinSldButton2::ThumbOrigin(int thumb) const {
  thumb = Clamp(thumb);
  const QPixmap& t = m_thumbs[thumb];
  if (m_vertical) {
    const int y = std::clamp(m_thumbY[thumb], 0, std::max(0, height() - t.height()));
    return {(width() - t.width()) / 2, height() - t.height() - y};
  }
  const int x = std::clamp(m_thumbX[thumb], 0, std::max(0, width() - t.width()));
  return {x, (height() - t.height()) / 2};
}

void CVxSkinSldButton2::paintEvent(QPaintEvent*) {
  QPainter p(this);
  PaintButton(p);
  for (int t = 0; t < 2; ++t)
    if (!m_thumbs[t].isNull()) p.drawPixmap(ThumbOrigin(t), m_thumbs[t]);
}

std::int64_t CVxSkinSldButton2::ValueAt(QPointF point) const {
  const double fraction = m_vertical ? (height() > 0 ? (height() - point.y()) / height() : 0.0)
                                     : (width() > 0 ? point.x() / width() : 0.0);
  // With a track 200 wide and a range of 0..1000, a pointer at -20 gives fraction -0.1 and then
  // -99.5, which floor takes to -100; a plain cast would cut it to -99.
  return static_cast<std::int64_t>(std::floor(double(m_min) + double(m_max - m_min) * fraction + 0.5));
}

int CVxSkinSldButton2::NearestThumb(QPointF point) const {
  auto distance = [&](int t) {
    const QPoint o = ThumbOrigin(t);
    // Distance counts along the track only: centres at 40 and 100 with the pointer at 60 give 20
    // and 40, so thumb 0 moves.
    const QPointF centre(o.x() + m_thumbs[t].width() / 2.0, o.y() + m_thumbs[t].height() / 2.0);
    return m_vertical ? std::abs(centre.y() - point.y()) : std::abs(centre.x() - point.x());
  };
  // On a tie the end thumb moves when the pointer is right of (above) both,
  // so two thumbs on one spot can still be pulled apart either way.
  const double d0 = distance(0), d1 = distance(1);
  if (d0 != d1) return d0 < d1 ? 0 : 1;
  const QPoint o = ThumbOrigin(1);
  return m_vertical ? (point.y() < o.y() ? 1 : 0) : (point.x() > o.x() ? 1 : 0);
}

void CVxSkinSldButton2::PlaceThumb(int thumb, std::int64_t value) {
  // The raw value is kept and only the drawing is clamped: in a range of 100..200, 250 is stored
  // as 250 and drawn at the end.
  m_value[thumb] = value;
  m_fraction = m_max == m_min ? 0.0 : double(value - m_min) / double(m_max - m_min);
  // Drawn inside the track all the same; a value far outside the range (a
  // mark of 0 against card seconds) would not even fit an int.
  const double placed = std::clamp(m_fraction, 0.0, 1.0);
  if (m_vertical)
    m_thumbY[thumb] = static_cast<int>(height() * placed);
  else
    m_thumbX[thumb] = static_cast<int>((width() - m_thumbs[thumb].width()) * placed);
  update();
}

void CVxSkinSldButton2::MoveActiveTo(QPointF point) { PlaceThumb(m_active, ValueAt(point)); }

void CVxSkinSldButton2::mousePressEvent(QMouseEvent* e) {
  CVxSkinButton::mousePressEvent(e);
  if (e->button() != Qt::LeftButton) return;
  // Chosen once per press, so passing the other thumb does not switch thumbs. The message carries
  // no thumb index; ActiveThumb() tells which one moved.
  m_active = NearestThumb(e->position());
  MoveActiveTo(e->position());
  PostWindowMessage(parentWidget(), WM_SKINSLIDER_PRESSED, m_kind, m_value[m_active]);
}

void CVxSkinSldButton2::mouseMoveEvent(QMouseEvent* e) {
  CVxSkinButton::mouseMoveEvent(e);
  if (!IsPressed()) return;
  const std::int64_t before = m_value[m_active];
  MoveActiveTo(e->position());
  if (m_value[m_active] != before)
    PostWindowMessage(parentWidget(), WM_SKINSLIDER_MOVING, m_kind, m_value[m_active]);
}

void CVxSkinSldButton2::mouseReleaseEvent(QMouseEvent* e) {
  // The base handler clears the pressed state, so it is read before.
  const bool wasPressed = IsPressed();
  CVxSkinButton::mouseReleaseEvent(e);
  if (e->button() != Qt::LeftButton || !wasPressed) return;
  MoveActiveTo(e->position());
  PostWindowMessage(parentWidget(), WM_SKINSLIDER_RELEASED, m_kind, m_value[m_active]);
}
