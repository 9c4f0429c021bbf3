/*
 * Paints a button from one frame of a strip and keeps a check state of its own. The input handlers
 * change m_pressed, m_hover and m_checked; CurrentFrame turns these, with the base's down state,
 * into a frame index when paintEvent runs. The handlers also pass their events on to
 * QAbstractButton, which emits the click signals, so what they do before or after that call
 * decides what a slot sees.
 */
#include "player/skin/VxSkinButton.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

#include "player/skin/SkinBitmap.h"
#include "player/skin/WindowMessage.h"

CVxSkinButton::CVxSkinButton(QWidget* parent, Kind kind)
    : QAbstractButton(parent), m_kind(kind), m_textColour(palette().color(QPalette::ButtonText)) {
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);  // the hover look comes back on the first move after a click
}

bool CVxSkinButton::SetSkin(int bitmapId, int drawMode, qint16 edge, qint16 focusMargin, bool maskMode) {
  const QPixmap strip = LoadSkinBitmap(bitmapId);
  SetSkinImage(strip.toImage(), drawMode, edge, focusMargin, maskMode);
  return !strip.isNull();
}

void CVxSkinButton::SetSkinImage(const QImage& strip, int drawMode, qint16 edge, qint16 focusMargin,
                                 bool maskMode) {
  m_drawMode = static_cast<qint16>(std::clamp(drawMode, 0, 2));
  m_edge = edge;
  m_focusMargin = (focusMargin & 0x8000) ? 0 : focusMargin;
  m_maskMode = maskMode;
  m_strip = QPixmap::fromImage(strip);
  // Integer division drops the remainder: 103 pixels without a mask give frames of 25 and 3 unused
  // columns. A null strip gives 0, which DrawFrame takes as nothing to draw.
  m_frameWidth = strip.width() / (maskMode ? 5 : 4);
  m_frameHeight = strip.height();
  for (QImage& f : m_maskedFrames) f = QImage();
  if (maskMode && m_frameWidth > 0) {
    // Black in the mask keeps the frame, white lets the background through.
    const QImage mask = strip.copy(kFrameMask * m_frameWidth, 0, m_frameWidth, m_frameHeight)
                            .convertToFormat(QImage::Format_Grayscale8);
    for (int f = 0; f < 4; ++f) {
      // ARGB32 gives four bytes per pixel with alpha, as the QRgb writes below need, whatever
      // format the strip came in.
      QImage frame = strip.copy(f * m_frameWidth, 0, m_frameWidth, m_frameHeight)
                         .convertToFormat(QImage::Format_ARGB32);
      for (int y = 0; y < frame.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(frame.scanLine(y));
        const uchar* m = mask.constScanLine(y);
        for (int x = 0; x < frame.width(); ++x)
          if (m[x] >= 128) line[x] = qRgba(0, 0, 0, 0);
      }
      m_maskedFrames[f] = frame;
    }
  }
  update();
}

void CVxSkinButton::SetCheck(bool checked) {
  // The state stays in m_checked and is not handed to QAbstractButton, so isChecked() and
  // toggled() do not follow it.
  m_checked = checked && m_kind != kPushButton;
  if (m_checked && m_kind == kRadioButton) PostUncheckToGroup();
  update();
}

// Reaches the direct children of the same parent whose group number matches, whatever their kind.
// The message is queued, so until the event loop delivers it the button checked before still
// returns true from GetCheck().
void CVxSkinButton::PostUncheckToGroup() {
  if (!parentWidget()) return;
  for (CVxSkinButton* other : parentWidget()->findChildren<CVxSkinButton*>(Qt::FindDirectChildrenOnly))
    if (other != this && other->m_group == m_group) PostWindowMessage(other, WM_SKINBUTTON_UNCHECK);
}

bool CVxSkinButton::event(QEvent* e) {
  if (const WindowMessageEvent* msg = AsWindowMessage(e); msg && msg->message() == WM_SKINBUTTON_UNCHECK) {
    if (m_checked) {
      m_checked = false;
      update();
    }
    return true;
  }
  return QAbstractButton::event(e);
}

int CVxSkinButton::CurrentFrame() const {
  // The order is the priority: disabled hides a check or a press, and a checked button shows the
  // pressed frame even under the pointer.
  if (!isEnabled()) return kFrameDisabled;
  if (isDown() || m_checked) return kFramePressed;
  return m_hover ? kFrameHover : kFrameNormal;
}

void CVxSkinButton::DrawFrame(QPainter& p, int frame) {
  if (m_frameWidth <= 0) return;
  if (m_maskMode)
    p.drawImage(QPoint(0, 0), m_maskedFrames[frame]);
  else
    p.drawPixmap(QPoint(0, 0), m_strip, QRect(frame * m_frameWidth, 0, m_frameWidth, m_frameHeight));
}

void CVxSkinButton::PaintButton(QPainter& p) {
  const int frame = CurrentFrame();
  DrawFrame(p, frame);
  // With a focus margin of 3, a button 80 wide leaves 70 for the text: 3 + 2 off each side.
  QRect textRect = rect().adjusted(m_focusMargin + 2, 0, -m_focusMargin - 2, 0);
  if (frame == kFramePressed) textRect.translate(2, 1);
  if (m_edge) {
    p.setPen(palette().color(frame == kFramePressed ? QPalette::Dark : QPalette::Light));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
  const int flags = Qt::AlignCenter | Qt::TextSingleLine;
  if (frame == kFrameDisabled) {
    // Two passes one pixel apart give an engraved look; the return keeps the focus rectangle and
    // m_textColour off a disabled button.
    p.setPen(palette().color(QPalette::Light));
    p.drawText(textRect, flags, text());
    p.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
    p.drawText(textRect.translated(-1, -1), flags, text());
    return;
  }
  if (hasFocus() && m_focusMargin > 0) {
    QStyleOptionFocusRect opt;
    opt.initFrom(this);
    opt.rect = rect().adjusted(m_focusMargin, m_focusMargin, -m_focusMargin, -m_focusMargin);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &opt, &p, this);
  }
  p.setPen(m_textColour);
  p.drawText(textRect, flags, text());
}

void CVxSkinButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  PaintButton(p);
}

void CVxSkinButton::enterEvent(QEnterEvent* e) {
  if (!m_pressed && !m_hover) {
    m_hover = true;
    update();
  }
  QAbstractButton::enterEvent(e);
}

void CVxSkinButton::leaveEvent(QEvent* e) {
  m_hover = false;
  update();
  QAbstractButton::leaveEvent(e);
}

void CVxSkinButton::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) {
    m_hover = false;
    QAbstractButton::mousePressEvent(e);
    // Set after the base call, so a slot on pressed() still finds IsPressed() false.
    m_pressed = true;
    return;
  }
  QAbstractButton::mousePressEvent(e);
}

void CVxSkinButton::mouseMoveEvent(QMouseEvent* e) {
  if (!m_pressed && !m_hover && rect().contains(e->position().toPoint())) {
    m_hover = true;
    update();
  }
  QAbstractButton::mouseMoveEvent(e);
}

void CVxSkinButton::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QAbstractButton::mouseReleaseEvent(e);
  // The check state changes first; the click notice follows.
  if (m_pressed && rect().contains(e->position().toPoint())) {
    if (m_kind == kCheckBox) SetCheck(!m_checked);
    if (m_kind == kRadioButton) SetCheck(true);
  }
  // Cleared before the base call emits released() and clicked(), so their slots see the press
  // ended and the new check state.
  m_pressed = false;
  QAbstractButton::mouseReleaseEvent(e);
}

void CVxSkinButton::keyPressEvent(QKeyEvent* e) {
  // The check flips on the key press, while the base clicks on the release; without the
  // auto-repeat test a held Space would keep toggling a check box.
  if (e->key() == Qt::Key_Space && !e->isAutoRepeat()) {
    if (m_kind == kCheckBox) SetCheck(!m_checked);
    if (m_kind == kRadioButton) SetCheck(true);
  }
  QAbstractButton::keyPressEvent(e);
}

void CVxSkinButton::focusOutEvent(QFocusEvent* e) {
  // A press cut short by losing focus must not toggle the check when the mouse button comes up
  // later.
  m_pressed = false;
  QAbstractButton::focusOutEvent(e);
}
