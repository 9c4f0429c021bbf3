#pragma once
// The speedometer's unit picture (km/h, mph or knots) beside its digits.
// GUI thread only.

#include <QPixmap>
#include <QWidget>

class CSpeedUnitPicture : public QWidget {
  Q_OBJECT

 public:
  explicit CSpeedUnitPicture(QWidget* parent);

  void SetBitmap(int bitmap);
  int Bitmap() const { return m_bitmap; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  int m_bitmap = 0;
  QPixmap m_picture;
};
