// The skinned dialog's background and drag, and the volume bitmap slider.

#include <gtest/gtest.h>

#include <QPainter>

#include "player/skin/BitmapSlider.h"
#include "player/skin/SkinBitmap.h"
#include "player/skin/VxSkinDialog.h"
#include "tests/player/QtTestApp.h"

namespace {

using Msg = MessageRecorder::Message;

// The bitmap over whatever an empty sibling of the widget shows.
QImage OverBackground(QWidget* sibling, const QPixmap& bitmap) {
  // The blank widget takes the same place under the same parent, so it shows the same background.
  // It is a local, so it leaves the parent again on return.
  QWidget blank(sibling->parentWidget());
  blank.setGeometry(sibling->geometry());
  QImage out = blank.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QPainter p(&out);
  p.drawPixmap(0, 0, bitmap);
  return out;
}

TEST(SkinDialog, PaintsItsBackgroundAtItsOwnSize) {
  EnsureQtApp();
  CVxSkinDialog dlg;
  EXPECT_FALSE(dlg.HasBackground());
  EXPECT_EQ(dlg.SetBackgroundBitmap(216), 1);  // the mode-0 compass face, 216 x 262
  EXPECT_EQ(dlg.BackgroundSize(), QSize(216, 262));
  // The window gets the bitmap's size so that the grab and the bitmap can be compared pixel by
  // pixel.
  dlg.resize(216, 262);
  dlg.show();
  DrainEvents();
  EXPECT_LE(MaxPixelDifference(dlg.grab().toImage(), LoadSkinBitmap(216).toImage()), 2);
  // An unknown number also returns 1 and drops the earlier background, so only HasBackground tells
  // whether a bitmap is there.
  EXPECT_EQ(dlg.SetBackgroundBitmap(99999), 1);
  EXPECT_FALSE(dlg.HasBackground());
}

TEST(SkinDialog, LeftPressOnTheClientAreaDragsTheWindow) {
  EnsureQtApp();
  CVxSkinDialog dlg;
  dlg.setGeometry(100, 100, 200, 100);
  dlg.show();
  DrainEvents();
  // Read back after the window is shown, since the platform may place it elsewhere than asked.
  const QPoint start = dlg.pos();
  SendMouse(&dlg, QEvent::MouseButtonPress, {10, 10});
  SendMouse(&dlg, QEvent::MouseMove, {40, 30}, Qt::NoButton, Qt::LeftButton);
  SendMouse(&dlg, QEvent::MouseButtonRelease, {40, 30});
  // The window moves by the pointer's way from the press: (40, 30) - (10, 10) = (30, 20).
  EXPECT_EQ(dlg.pos(), start + QPoint(30, 20));
  dlg.SetDragByClient(false);
  SendMouse(&dlg, QEvent::MouseButtonPress, {10, 10});
  SendMouse(&dlg, QEvent::MouseMove, {50, 50}, Qt::NoButton, Qt::LeftButton);
  SendMouse(&dlg, QEvent::MouseButtonRelease, {50, 50});
  // With dragging off, the second gesture of (40, 40) adds nothing to the earlier move.
  EXPECT_EQ(dlg.pos(), start + QPoint(30, 20));
}

TEST(BitmapSlider, PressAndDragPostPositionsAndLightTheChannel) {
  EnsureQtApp();
  MessageRecorder parent;
  parent.resize(300, 100);
  parent.show();
  auto* s = new CBitmapSlider(&parent, 1601);
  // The comparisons below need both bitmaps: 1614 is the unlit channel and 1611 the lit one.
  ASSERT_TRUE(s->SetBitmapChannel(1614, 1611));
  s->setGeometry(0, 0, 212, 36);
  s->SetRange(0, 27);
  s->SetPos(27);
  s->show();
  SendMouse(s, QEvent::MouseButtonPress, {0, 10});
  SendMouse(s, QEvent::MouseMove, {106, 10}, Qt::NoButton, Qt::LeftButton);
  SendMouse(s, QEvent::MouseMove, {500, 10}, Qt::NoButton, Qt::LeftButton);  // clamped at the end
  SendMouse(s, QEvent::MouseButtonRelease, {500, 10});
  // The press and the two moves post one message each, the release none. x = 106 of 212 is half of
  // 27, and 13.5 rounds to 14.
  const std::vector<Msg> expected = {
      {WM_SLIDER_MOVING, 1601, 0}, {WM_SLIDER_MOVING, 1601, 14}, {WM_SLIDER_MOVING, 1601, 27}};
  EXPECT_EQ(parent.Take(), expected);
  s->SetPos(0);
  DrainEvents();
  // At 0 the whole channel is unlit, at 27 the whole of it is lit.
  EXPECT_LE(MaxPixelDifference(s->grab().toImage(), OverBackground(s, LoadSkinBitmap(1614))), 2);
  s->SetPos(27);
  DrainEvents();
  EXPECT_LE(MaxPixelDifference(s->grab().toImage(), OverBackground(s, LoadSkinBitmap(1611))), 2);
  // The position is still 27, so the unlit picture comes from the silent state alone.
  s->SetSilent(true);
  DrainEvents();
  EXPECT_LE(MaxPixelDifference(s->grab().toImage(), OverBackground(s, LoadSkinBitmap(1614))), 2) << "silent: no bar lit";
  EXPECT_TRUE(parent.Take().empty()) << "setting the position posts nothing";
}

}  // namespace
