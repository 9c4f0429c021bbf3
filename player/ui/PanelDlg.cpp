#include "player/ui/PanelDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include "engine/controller/EngineApi.h"
#include "player/skin/WindowMessage.h"
#include "player/ui/MainDlg.h"

namespace {
// Posted by the surface's notify; private to the channel window.
constexpr unsigned kPictureReady = 0x7001;
}  // namespace

CPanelDlg::CPanelDlg(CMainDlg* main, int channel)
    : QWidget(main),
      m_main(main),
      m_channel(channel),
      m_surface([this] {
        if (!m_repaintQueued.exchange(true)) PostWindowMessage(this, kPictureReady);
      }) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::ClickFocus);
  setWindowIcon(main->windowIcon());
}

CPanelDlg::~CPanelDlg() = default;

QSize CPanelDlg::PictureSize() const {
  CNlpCtrl* ctrl = m_main->Controller();
  if (!ctrl) return {0, 0};
  return {EngGetVideoWidth(ctrl, m_channel), EngGetVideoHeight(ctrl, m_channel)};
}

QString CPanelDlg::Caption() const {
  const QSize s = PictureSize();
  return QString::asprintf("Channel-%.2d %dx%d", m_channel + 1, s.width(), s.height());
}

void CPanelDlg::DockChannelWindow() {
  const bool wasVisible = isVisible() || m_state != kDocked;
  m_state = kDocked;
  if (isWindow()) setParent(m_main, Qt::Widget);
  setGeometry(m_dock);
  if (wasVisible) show();
  update();
  m_main->OnChannelWindowDocked(this);
}

void CPanelDlg::Detach() {
  m_state = kDetached;
  const QSize picture = PictureSize();
  // A window of its own, still owned by the main window: the main window
  // runs modal, and would block input to a window that is not its own.
  setParent(m_main, Qt::Window);
  setWindowTitle(Caption());
  // The client area is the picture, the frame comes on top.
  const QPoint centre = m_main->frameGeometry().center();
  setGeometry(QRect(centre - QPoint(picture.width() / 2, picture.height() / 2), picture));
  show();
}

void CPanelDlg::GoFullScreen() {
  m_state = kFullScreen;
  QScreen* screen = m_main->screen();
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  setGeometry(screen ? screen->geometry() : QRect(0, 0, 1920, 1080));
  show();
  m_main->OnChannelWindowFullScreen(this);
}

void CPanelDlg::CycleWindowState() {
  switch (m_state) {
    case kDocked: Detach(); break;
    case kDetached: GoFullScreen(); break;
    case kFullScreen: DockChannelWindow(); break;
  }
}

bool CPanelDlg::event(QEvent* e) {
  if (const WindowMessageEvent* m = AsWindowMessage(e); m && m->message() == kPictureReady) {
    m_repaintQueued = false;
    TakeNewestPicture();
    return true;
  }
  return QWidget::event(e);
}

void CPanelDlg::TakeNewestPicture() {
  PresentedPicture newer;
  if (m_surface.TakeNewer(m_shown.serial, &newer)) {
    m_shown = std::move(newer);
    update();
  }
}

void CPanelDlg::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (m_shown.image.isNull()) {
    p.fillRect(rect(), Qt::black);
    return;
  }
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  const QRect source = m_shown.source.isValid() ? m_shown.source : m_shown.image.rect();
  p.drawImage(rect(), m_shown.image, source);
}

// The state changes on the release that ends the double click: changed
// while the button is down, the window is made anew under the pointer and
// never hears of that release, and then of no press after it.
void CPanelDlg::mouseDoubleClickEvent(QMouseEvent* e) {
  e->accept();
  m_pressed = m_dragging = false;
  if (e->button() == Qt::LeftButton) m_cycleOnRelease = true;
}

// A press on a picture is kept here: passed on, the main window would take
// it as the start of moving itself, and a window manager's move would
// swallow the double click. A detached window moves once the pointer has
// gone a little way with the button held, so a double click still cycles.
void CPanelDlg::mousePressEvent(QMouseEvent* e) {
  e->accept();
  if (e->button() != Qt::LeftButton || m_state != kDetached) return;
  m_pressAt = e->globalPosition().toPoint();
  m_pressed = true;
}

void CPanelDlg::mouseMoveEvent(QMouseEvent* e) {
  e->accept();
  const QPoint at = e->globalPosition().toPoint();
  if (m_dragging) {
    move(at + m_dragOffset);
    return;
  }
  if (!m_pressed || !(e->buttons() & Qt::LeftButton) || m_state != kDetached) return;
  if ((at - m_pressAt).manhattanLength() < QApplication::startDragDistance()) return;
  m_pressed = false;
  if (windowHandle() && windowHandle()->startSystemMove()) return;
  m_dragging = true;
  m_dragOffset = pos() - m_pressAt;
  move(at + m_dragOffset);
}

void CPanelDlg::mouseReleaseEvent(QMouseEvent* e) {
  e->accept();
  if (e->button() != Qt::LeftButton) return;
  m_dragging = false;
  m_pressed = false;
  if (m_cycleOnRelease) {
    m_cycleOnRelease = false;
    CycleWindowState();
  }
}

void CPanelDlg::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape && m_state != kDocked) {
    DockChannelWindow();
    return;
  }
  QWidget::keyPressEvent(e);
}

// Closing a detached or full-screen window puts it back in its cell rather
// than losing the channel's picture.
void CPanelDlg::closeEvent(QCloseEvent* e) {
  if (m_state == kDocked) return QWidget::closeEvent(e);
  e->ignore();
  DockChannelWindow();
}

void CPanelDlg::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (m_state == kDetached && !m_adjusting) KeepAspectRatio();
}

// While detached the height follows the width at the picture's ratio.
void CPanelDlg::KeepAspectRatio() {
  const QSize picture = PictureSize();
  if (!m_main->KeepRatio() || picture.width() <= 0 || picture.height() <= 0) return;
  const int h = static_cast<int>(static_cast<std::int64_t>(width()) * picture.height() / picture.width());
  if (h == height()) return;
  m_adjusting = true;
  resize(width(), h);
  m_adjusting = false;
}
