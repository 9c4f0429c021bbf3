#pragma once
// One channel's window: docked in its cell of the main window, detached as
// a movable, resizable window sized to the picture, or full screen. Double
// clicks cycle docked -> detached -> full screen -> docked; Esc or closing
// the detached window docks it.
//
// It paints the newest picture the engine presented to its surface. The
// surface is told of a picture on the channel's video thread; it queues one
// repaint at a time to the GUI thread and never touches the widget there.

#include <QImage>
#include <QRect>
#include <QWidget>
#include <atomic>
#include <cstdint>

#include "engine/present/LatestPictureSurface.h"

class CMainDlg;

class CPanelDlg : public QWidget {
  Q_OBJECT

 public:
  enum State { kDocked = 0, kDetached = 1, kFullScreen = 2 };

  CPanelDlg(CMainDlg* main, int channel);
  ~CPanelDlg() override;

  int Channel() const { return m_channel; }
  State WindowState() const { return m_state; }
  CPictureSurface* Surface() { return &m_surface; }
  void SetDockRect(const QRect& r) { m_dock = r; }
  QRect DockRect() const { return m_dock; }
  // The picture shown now (null before the first one or after a clear).
  QImage ShownPicture() const { return m_shown.image; }

  void DockChannelWindow();
  void CycleWindowState();
  // "Channel-%.2d %dx%d": the channel number and the picture size.
  QString Caption() const;

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  QSize PictureSize() const;
  void Detach();
  void GoFullScreen();
  void TakeNewestPicture();
  void KeepAspectRatio();

  CMainDlg* const m_main;
  const int m_channel;
  // Video thread -> GUI thread: one queued repaint at a time.
  std::atomic<bool> m_repaintQueued{false};
  CLatestPictureSurface m_surface;

  // GUI thread only.
  State m_state = kDocked;
  QRect m_dock;
  PresentedPicture m_shown;
  bool m_cycleOnRelease = false;  // a double click, cycled when its button is let go
  bool m_pressed = false;  // left button down on the detached window, not yet a drag
  QPoint m_pressAt;        // global
  bool m_dragging = false;
  QPoint m_dragOffset;
  bool m_adjusting = false;  // inside our own resize for the aspect ratio
};
