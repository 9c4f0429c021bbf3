#pragma once
// The volume slider: a channel bitmap, lit from its start up to the
// position. Pressing or dragging moves the position and posts
// WM_SLIDER_MOVING (control id, position) to the parent on every change.
// GUI thread only.

#include <QPixmap>
#include <QWidget>

class CBitmapSlider : public QWidget {
  Q_OBJECT

 public:
  CBitmapSlider(QWidget* parent, int controlId);

  bool SetBitmapChannel(int channelBitmapId, int activeBitmapId);
  void SetRange(int minimum, int maximum);
  void SetPos(int pos);  // clamped; never posts
  void SetPageSize(int page) { m_page = page; }
  // A silent volume lights no bar, whatever the position.
  void SetSilent(bool silent);
  int GetPos() const { return m_pos; }
  int GetRangeMin() const { return m_min; }
  int GetRangeMax() const { return m_max; }
  int ControlId() const { return m_id; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  int ValueAt(double x) const;
  void MoveTo(int pos);

  // GUI thread only.
  int m_id;
  QPixmap m_channel, m_active;
  int m_min = 0, m_max = 100, m_pos = 0, m_page = 10;
  bool m_silent = false;
};
