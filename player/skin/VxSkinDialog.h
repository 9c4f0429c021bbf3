#pragma once
// A dialog drawn with a background bitmap of the skin at its own size, which
// can be dragged by any point of its client area. Without a background it
// paints as a plain dialog. GUI thread only.

#include <QDialog>
#include <QPixmap>
#include <QPoint>

class CVxSkinDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CVxSkinDialog(QWidget* parent = nullptr);

  // Always 1, as callers expect; a number the skin lacks leaves no background.
  int SetBackgroundBitmap(int bitmapId);
  bool HasBackground() const { return !m_background.isNull(); }
  QSize BackgroundSize() const { return m_background.size(); }
  void SetDragByClient(bool on) { m_dragByClient = on; }

  // Drags the window from a press at a global point, as a left press on the
  // client area does; the channel windows hand their presses on to it.
  void BeginDrag(QPointF globalPress);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  // GUI thread only.
  bool m_dragByClient = true;
  QPixmap m_background;
  bool m_dragging = false;
  QPoint m_dragOffset;  // window position minus the pointer's global position
};
