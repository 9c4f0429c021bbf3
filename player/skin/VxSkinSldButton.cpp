/*
 * Turns a value into a thumb offset (SetPos) and a pointer position into both (FromPoint). The
 * mouse handlers store FromPoint's result in m_pos, m_fraction and the offset of the current axis,
 * then post m_pos to the parent; ThumbOrigin reads the offset when painting. A resize or a new
 * range does not recompute the offset, so SetPos has to follow them.
 */
#include "player/skin/VxSkinSldButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "player/skin/SkinBitmap.h"
#include "player/skin/WindowMessage.h"

CVxSkinSldButton::CVxSkinSldButton(QWidget* parent) : CVxSkinButton(parent, kPushButton) {
  setFocusPolicy(Qt::NoFocus);
}

void CVxSkinSldButton::SetRange(std::int64_t minimum, std::int64_t maximum, bool redraw) {
  // The call passes down the link first, so links must not form a ring: two sliders linked to each
  // other would recurse without end.
  if (m_twin) m_twin->SetRange(minimum, maximum, redraw);
  m_min = minimum;
  m_max = maximum;
  if (redraw) update();
}

void CVxSkinSldButton::SetPos(std::int64_t pos) {
  if (m_twin) m_twin->SetPos(pos);
  m_pos = pos;
  // Range 0..200 and position 50 give 0.25; with a track 110 wide and a thumb of 10, x becomes 25.
  // The test avoids dividing by an empty range.
  m_fraction = m_max == m_min ? 0.0 : double(pos - m_min) / double(m_max - m_min);
  // The thumb is drawn inside the track all the same; a value far outside the
  // range (a mark of 0 against card seconds) would not even fit an int.
  const double placed = std::clamp(m_fraction, 0.0, 1.0);
  if (m_vertical)
    m_thumbY = static_cast<int>(placed * height());
  else
    m_thumbX = static_cast<int>((width() - m_thumb.width()) * placed);
  update();
}

// This number goes out as wParam; the button kind in the base class is a separate field.
void CVxSkinSldButton::SetKind(int kind) {
  if (m_twin) m_twin->SetKind(kind);
  m_kind = kind;
}

void CVxSkinSldButton::SetVertical(bool vertical) {
  if (m_twin) m_twin->SetVertical(vertical);
  m_vertical = vertical;
  update();
}

bool CVxSkinSldButton::SetThumbBitmap(int bitmapId) {
  m_thumb = LoadSkinBitmap(bitmapId);
  update();
  return !m_thumb.isNull();
}

void CVxSkinSldButton::SetThumbImage(const QImage& thumb) {
  m_thumb = QPixmap::fromImage(thumb);
  update();
}

QPoint CVxSkinSldButton::ThumbOrigin() const {
  if (m_vertical) {
    // m_thumbY counts up from the bottom: in a height of 110 with a thumb of 10, an offset of 25
    // draws the thumb's top at 75. The inner max keeps the upper bound at 0 or more when the thumb
    // is larger than the control.
    const int y = std::clamp(m_thumbY, 0, std::max(0, height() - m_thumb.height()));
    return {(width() - m_thumb.width()) / 2, height() - m_thumb.height() - y};
  }
  const int x = std::clamp(m_thumbX, 0, std::max(0, width() - m_thumb.width()));
  return {x, (height() - m_thumb.height()) / 2};
}

void CVxSkinSldButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  PaintButton(p);
  if (!m_thumb.isNull()) p.drawPixmap(ThumbOrigin(), m_thumb);
}

CVxSkinSldButton::PointValue CVxSkinSldButton::FromPoint(QPointF point) const {
  PointValue v{};
  if (m_vertical) {
    v.fraction = height() > 0 ? (height() - point.y()) / height() : 0.0;
    v.thumbOffset = static_cast<int>(height() - point.y() - m_thumb.height() / 2);
  } else {
    v.fraction = width() > 0 ? point.x() / width() : 0.0;
    v.thumbOffset = static_cast<int>((width() - m_thumb.width()) * v.fraction);
  }
  // Adding 0.5 before the cast rounds: range 0..10 at fraction 0.255 gives 3.05, so 3.
  v.value = static_cast<std::int64_t>(double(m_min) + double(m_max - m_min) * v.fraction + 0.5);
  return v;
}

void CVxSkinSldButton::MoveThumbTo(const PointValue& v) {
  m_fraction = v.fraction;
  (m_vertical ? m_thumbY : m_thumbX) = v.thumbOffset;
  m_pos = v.value;
  update();
}

void CVxSkinSldButton::Notify(unsigned message) { PostWindowMessage(parentWidget(), message, m_kind, m_pos); }

void CVxSkinSldButton::mousePressEvent(QMouseEvent* e) {
  CVxSkinButton::mousePressEvent(e);
  if (e->button() != Qt::LeftButton) return;
  MoveThumbTo(FromPoint(e->position()));
  Notify(WM_SKINSLIDER_PRESSED);
}

void CVxSkinSldButton::mouseMoveEvent(QMouseEvent* e) {
  CVxSkinButton::mouseMoveEvent(e);
  if (IsPressed()) {
    const PointValue v = FromPoint(e->position());
    (m_vertical ? m_thumbY : m_thumbX) = v.thumbOffset;
    // A move straight across the track leaves the fraction as it was and posts nothing.
    if (v.fraction != m_fraction) {
      m_fraction = v.fraction;
      m_pos = v.value;
      Notify(WM_SKINSLIDER_MOVING);
    }
  }
  update();
}

void CVxSkinSldButton::mouseReleaseEvent(QMouseEvent* e) {
  // Read first, as the base handler clears it.
  const bool wasPressed = IsPressed();
  CVxSkinButton::mouseReleaseEvent(e);
  if (e->button() != Qt::LeftButton || !wasPressed) return;
  MoveThumbTo(FromPoint(e->position()));
  Notify(WM_SKINSLIDER_RELEASED);
}
