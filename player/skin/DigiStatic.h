#pragma once
// A seven-segment read-out: digits, blanks and '-' in the "on" colour, the
// unlit segments in the "off" colour. GUI thread only.

#include <QColor>
#include <QString>
#include <QWidget>

class CDigiStatic : public QWidget {
  Q_OBJECT

 public:
  explicit CDigiStatic(QWidget* parent = nullptr);

  // Colours as the skin gives them: 0x00BBGGRR.
  void SetColor(unsigned offColour, unsigned onColour);
  void SetText(const QString& text);
  QString Text() const { return m_text; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  void PaintDigit(QPainter& p, const QRectF& cell, QChar c);

  // GUI thread only.
  QColor m_off{0x18, 0x10, 0x10};
  QColor m_on{0x00, 0xff, 0x00};
  QString m_text;
};

// A GDI colour value (0x00BBGGRR) as a colour.
QColor ColourFromColorRef(unsigned colorRef);
