#pragma once
// A button painted from a horizontal strip of frames: normal, hover, pressed
// or checked, disabled, and optionally a transparency mask. It behaves as a
// push button, a check box or a radio button of its own; a radio button that
// becomes checked tells the other skinned buttons of its group (siblings with
// the same group number) to uncheck with a queued WM_SKINBUTTON_UNCHECK.
// GUI thread only.

#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QPixmap>

class CVxSkinButton : public QAbstractButton {
  Q_OBJECT

 public:
  enum Kind { kPushButton = 0, kCheckBox = 2, kRadioButton = 4 };
  enum FrameIndex { kFrameNormal = 0, kFrameHover = 1, kFramePressed = 2, kFrameDisabled = 3, kFrameMask = 4 };

  explicit CVxSkinButton(QWidget* parent = nullptr, Kind kind = kPushButton);

  // Loads strip bitmap N of the skin; false (and no strip) when it has none.
  // drawMode is clamped to 0..2; a focus margin with bit 15 set counts as 0.
  bool SetSkin(int bitmapId, int drawMode = 1, qint16 edge = 0, qint16 focusMargin = 0, bool maskMode = false);
  // The same from an image: frames of width / 4 (/ 5 with a mask), the
  // remainder of a width that is no multiple left unused.
  void SetSkinImage(const QImage& strip, int drawMode = 1, qint16 edge = 0, qint16 focusMargin = 0,
                    bool maskMode = false);

  Kind ButtonKind() const { return m_kind; }
  void SetButtonKind(Kind kind) { m_kind = kind; }
  int Group() const { return m_group; }
  void SetGroup(int group) { m_group = group; }

  // A push button never stays checked.
  void SetCheck(bool checked);
  bool GetCheck() const { return m_checked; }
  // The left button went down on the control and has not come up.
  bool IsPressed() const { return m_pressed; }
  bool IsHover() const { return m_hover; }
  QSize FrameSize() const { return {m_frameWidth, m_frameHeight}; }
  void SetTextColour(const QColor& c) { m_textColour = c; update(); }

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

  // The button's own drawing, for the sliders to draw their thumbs over.
  void PaintButton(QPainter& p);

 private:
  int CurrentFrame() const;
  void DrawFrame(QPainter& p, int frame);
  void PostUncheckToGroup();

  // GUI thread only.
  Kind m_kind;
  int m_group = 0;
  bool m_pressed = false;
  bool m_checked = false;
  bool m_hover = false;
  bool m_maskMode = false;
  QPixmap m_strip;
  QImage m_maskedFrames[4];  // the frames with the mask applied, in mask mode
  int m_frameWidth = 0, m_frameHeight = 0;
  qint16 m_focusMargin = 0;
  qint16 m_edge = 0;
  qint16 m_drawMode = 1;
  QColor m_textColour;
};
