#pragma once
// The I/O status window: a skinned child of the main window, created hidden
// (the button that would show it is never shown). It can be dragged and
// paints a stretched background with two green texts.

#include "player/skin/VxSkinDialog.h"

class IOdlg : public CVxSkinDialog {
  Q_OBJECT

 public:
  explicit IOdlg(QWidget* parent);

  // Called for every trailer; nothing to show yet.
  void OnTrailer() {}

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  double m_rpm = 0;
};
