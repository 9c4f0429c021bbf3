#pragma once
// A one-thumb slider on a skinned button: the strip draws the track, a thumb
// bitmap is drawn over it. A drag posts to the parent one
// WM_SKINSLIDER_PRESSED, WM_SKINSLIDER_MOVING for every change of the thumb's
// place, and one WM_SKINSLIDER_RELEASED, each with the slider's kind and the
// value under the pointer; values beyond the range are reported as they are
// (the pointer is held outside the control) and the receiver clamps.
// Setters never post. A linked twin receives every setter call first.
// Values are 64-bit: the position slider holds card seconds, which pass
// INT32_MAX in 2038. GUI thread only.

#include <cstdint>

#include "player/skin/VxSkinButton.h"

class CVxSkinSldButton : public CVxSkinButton {
  Q_OBJECT

 public:
  explicit CVxSkinSldButton(QWidget* parent = nullptr);

  void SetRange(std::int64_t minimum, std::int64_t maximum, bool redraw = true);  // the thumb stays
  void SetPos(std::int64_t pos);
  void SetKind(int kind);
  void SetVertical(bool vertical);
  void SetLinked(CVxSkinSldButton* twin) { m_twin = twin; }
  bool SetThumbBitmap(int bitmapId);
  void SetThumbImage(const QImage& thumb);

  std::int64_t GetRangeMin() const { return m_min; }
  std::int64_t GetRangeMax() const { return m_max; }
  std::int64_t GetPos() const { return m_pos; }
  int Kind() const { return m_kind; }
  bool IsVertical() const { return m_vertical; }
  // The thumb's top-left corner in the control, as it is drawn.
  QPoint ThumbOrigin() const;
  QSize ThumbSize() const { return m_thumb.size(); }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  struct PointValue {
    double fraction;
    int thumbOffset;
    std::int64_t value;
  };
  PointValue FromPoint(QPointF point) const;
  void MoveThumbTo(const PointValue& v);
  void Notify(unsigned message);

  // GUI thread only.
  CVxSkinSldButton* m_twin = nullptr;
  QPixmap m_thumb;
  double m_fraction = 0;
  bool m_vertical = false;
  int m_thumbX = 0, m_thumbY = 0;
  std::int64_t m_min = 0, m_max = 0, m_pos = 0;
  int m_kind = 0;
};
