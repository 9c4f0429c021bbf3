#pragma once
// A two-thumb range slider on a skinned button: thumb 0 holds the start and
// thumb 1 the end of a range. A drag moves the thumb nearer to the pointer
// and posts WM_SKINSLIDER_PRESSED, WM_SKINSLIDER_MOVING (only when that
// thumb's value changes) and WM_SKINSLIDER_RELEASED to the parent, with the
// slider's kind and that thumb's value, unclamped; GetThumbValue clamps.
// Setters never post. Values are 64-bit (card seconds). GUI thread only.

#include <cstdint>

#include "player/skin/VxSkinButton.h"

class CVxSkinSldButton2 : public CVxSkinButton {
  Q_OBJECT

 public:
  explicit CVxSkinSldButton2(QWidget* parent = nullptr);

  // Both thumbs go to the ends of the new range.
  void SetRange(std::int64_t minimum, std::int64_t maximum, bool redraw = true);
  // Nothing while the range holds one value.
  void SetThumbPos(int thumb, std::int64_t value);
  // The value clamped into the range, stored back.
  std::int64_t GetThumbValue(int thumb);
  void SetKind(int kind);
  void SetVertical(bool vertical);
  void SetLinked(CVxSkinSldButton2* twin) { m_twin = twin; }
  bool SetThumbBitmaps(int startBitmapId, int endBitmapId);

  std::int64_t GetRangeMin() const { return m_min; }
  std::int64_t GetRangeMax() const { return m_max; }
  int Kind() const { return m_kind; }
  int ActiveThumb() const { return m_active; }
  QPoint ThumbOrigin(int thumb) const;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  static int Clamp(int thumb) { return thumb == 1 ? 1 : 0; }
  int NearestThumb(QPointF point) const;
  std::int64_t ValueAt(QPointF point) const;
  // Stores the thumb's value and places it where that value lies.
  void PlaceThumb(int thumb, std::int64_t value);
  void MoveActiveTo(QPointF point);

  // GUI thread only.
  CVxSkinSldButton2* m_twin = nullptr;
  QPixmap m_thumbs[2];
  double m_fraction = 0;
  bool m_vertical = false;
  int m_thumbX[2] = {0, 0}, m_thumbY[2] = {0, 0};
  std::int64_t m_min = 0, m_max = 1;
  std::int64_t m_value[2] = {0, 0};
  int m_kind = 0;
  int m_active = 0;
};
