/*
 * Paints a stretched skin background with a heading and an RPM text over it.
 */
#include "player/ui/IoDlg.h"

#include <QPainter>

#include "player/core/MainLayout.h"
#include "player/skin/SkinBitmap.h"

IOdlg::IOdlg(QWidget* parent) : CVxSkinDialog(parent) {
  setWindowFlags(Qt::Widget);
  setWindowTitle("IO Dlg");
  hide();
}

void IOdlg::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(rect(), LoadSkinBitmap(kIoBackground));
  QFont font("Arial");
  font.setPixelSize(20);
  p.setFont(font);
  p.setPen(Qt::green);
  p.drawText(QRect(10, 10, width() - 20, 30), Qt::AlignLeft, "I/O");
  // Padded with zeros to four digits, no decimals: 0 gives 0000 RPM, 850.4 gives 0850 RPM.
  p.drawText(QRect(10, 45, width() - 20, 30), Qt::AlignLeft, QString::asprintf("%04.0lf RPM", m_rpm));
}
