// Skinned sliders: the messages a drag sends, the values they carry, and
// where the thumb is drawn.

#include <gtest/gtest.h>

#include "player/skin/VxSkinSldButton.h"
#include "player/skin/VxSkinSldButton2.h"
#include "tests/player/QtTestApp.h"

namespace {

using Msg = MessageRecorder::Message;

// Plain colours let the tests find the thumb by reading single pixels.
QImage SolidImage(int w, int h, QColor c) {
  QImage img(w, h, QImage::Format_ARGB32);
  img.fill(c);
  return img;
}

// Sliders post to the parent, which records the messages in order. Take hands them over and leaves
// the record empty, so a later Take shows only what came after.
class SkinSliderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureQtApp();
    parent.resize(400, 100);
    parent.show();
  }
  // The 800 pixel strip gives four frames of 200, the slider's width. The mouse maps x over the
  // full 200 pixels, but the 10 pixel thumb is drawn from 0 to 190, so the value under the pointer
  // and the thumb's origin follow different scales.
  CVxSkinSldButton* MakeSlider(int kind, std::int64_t min, std::int64_t max) {
    auto* s = new CVxSkinSldButton(&parent);
    s->SetSkinImage(SolidImage(800, 20, Qt::darkGray));
    s->SetThumbImage(SolidImage(10, 20, Qt::yellow));
    s->setGeometry(0, 10, 200, 20);
    s->show();
    s->SetKind(kind);
    s->SetRange(min, max);
    return s;
  }
  MessageRecorder parent;
};

// A value is x / 200 of the range, rounded by adding 0.5 and cutting off: x = 50 gives 25 and x =
// 300 gives 150. The release carries the value of its own place, not that of the last move.
TEST_F(SkinSliderTest, DragPostsPressedMovesAndOneRelease) {
  CVxSkinSldButton* s = MakeSlider(3, 0, 100);
  SendMouse(s, QEvent::MouseButtonPress, {50, 10});
  SendMouse(s, QEvent::MouseMove, {100, 10}, Qt::NoButton, Qt::LeftButton);
  SendMouse(s, QEvent::MouseMove, {100, 12}, Qt::NoButton, Qt::LeftButton);  // same place: no message
  SendMouse(s, QEvent::MouseMove, {101, 10}, Qt::NoButton, Qt::LeftButton);  // 50.5 rounds to 51
  SendMouse(s, QEvent::MouseMove, {300, 10}, Qt::NoButton, Qt::LeftButton);  // beyond the end
  SendMouse(s, QEvent::MouseButtonRelease, {-20, 10});
  const std::vector<Msg> expected = {
      {WM_SKINSLIDER_PRESSED, 3, 25}, {WM_SKINSLIDER_MOVING, 3, 50}, {WM_SKINSLIDER_MOVING, 3, 51},
      {WM_SKINSLIDER_MOVING, 3, 150}, {WM_SKINSLIDER_RELEASED, 3, -9},  // (int)(-10 + 0.5)
  };
  EXPECT_EQ(parent.Take(), expected);
  EXPECT_EQ(s->GetPos(), -9) << "the receiver clamps, not the slider";
  // Not pressed any more: moves say nothing.
  SendMouse(s, QEvent::MouseMove, {80, 10}, Qt::NoButton, Qt::NoButton);
  EXPECT_TRUE(parent.Take().empty());
}

// 1500 is half the range, so the thumb is at 190 * 0.5 = 95. 2500 would put it at 285 and 500 at
// -95, and these are held at 190 and 0.
TEST_F(SkinSliderTest, SettersPostNothingAndPlaceTheThumb) {
  CVxSkinSldButton* s = MakeSlider(1, 1000, 2000);
  struct Case {
    int pos, thumbX;
  };
  // (200 - 10) x fraction, clamped into the track when drawn.
  for (const Case c : {Case{1000, 0}, Case{1500, 95}, Case{2000, 190}, Case{2500, 190}, Case{500, 0}}) {
    SCOPED_TRACE(c.pos);
    s->SetPos(c.pos);
    EXPECT_EQ(s->ThumbOrigin(), QPoint(c.thumbX, 0));
    DrainEvents();
    const QImage shot = s->grab().toImage();
    EXPECT_EQ(shot.pixelColor(c.thumbX + 5, 10), QColor(Qt::yellow));
    // A point off the thumb: x = 50 serves unless the thumb is at 0. x = 100 would not do for
    // every case, as a thumb at 95 covers 95..104.
    EXPECT_NE(shot.pixelColor(c.thumbX == 0 ? 100 : 50, 10), QColor(Qt::yellow));
  }
  // The position is still 500 from the last case. Placed anew in 0..10 the thumb would go to the
  // far end, so 0 shows that it was not moved.
  s->SetRange(0, 10);
  EXPECT_EQ(s->ThumbOrigin(), QPoint(0, 0)) << "a new range leaves the thumb";
  // Equal ends leave a span of 0, which no fraction can be taken of.
  s->SetRange(7, 7);
  s->SetPos(7);
  EXPECT_EQ(s->ThumbOrigin(), QPoint(0, 0)) << "one value: the thumb at the start";
  EXPECT_TRUE(parent.Take().empty());
}

TEST_F(SkinSliderTest, TwinFollowsSettersNotDrags) {
  CVxSkinSldButton* s = MakeSlider(1, 0, 10);
  CVxSkinSldButton* twin = MakeSlider(9, 0, 1);
  // The link has to be there before the setters run, as it is they that pass the range, position
  // and kind on.
  s->SetLinked(twin);
  s->SetRange(0, 100);
  s->SetPos(40);
  s->SetKind(4);
  EXPECT_EQ(twin->GetRangeMax(), 100);
  EXPECT_EQ(twin->GetPos(), 40);
  EXPECT_EQ(twin->Kind(), 4);
  SendMouse(s, QEvent::MouseButtonPress, {150, 10});
  SendMouse(s, QEvent::MouseButtonRelease, {150, 10});
  // 150 of 200 is 75 on the dragged slider, while the twin keeps the 40 that SetPos gave it.
  EXPECT_EQ(s->GetPos(), 75);
  EXPECT_EQ(twin->GetPos(), 40);
}

// The value is counted from the bottom: y = 260 of 270 is 10 pixels up, 10 / 270 * 27 = 1, and y =
// 0 is the full 27. At 0 the 10 pixel thumb starts at 270 - 10 = 260.
TEST_F(SkinSliderTest, VerticalValueGrowsUpwards) {
  CVxSkinSldButton* s = MakeSlider(2, 0, 27);
  s->SetThumbImage(SolidImage(20, 10, Qt::yellow));
  s->setGeometry(0, 0, 20, 270);
  s->SetVertical(true);
  SendMouse(s, QEvent::MouseButtonPress, {10, 260});
  SendMouse(s, QEvent::MouseButtonRelease, {10, 0});
  const std::vector<Msg> expected = {{WM_SKINSLIDER_PRESSED, 2, 1}, {WM_SKINSLIDER_RELEASED, 2, 27}};
  EXPECT_EQ(parent.Take(), expected);
  s->SetPos(0);
  EXPECT_EQ(s->ThumbOrigin(), QPoint(0, 260));
}

class RangeSliderTest : public SkinSliderTest {
 protected:
  CVxSkinSldButton2* MakeRange() {
    auto* s = new CVxSkinSldButton2(&parent);
    s->SetSkinImage(SolidImage(800, 20, Qt::darkGray));
    s->setGeometry(0, 10, 200, 20);
    s->show();
    return s;
  }
};

TEST_F(RangeSliderTest, ThumbsStartAtTheRangeEndsAndClampOnReading) {
  CVxSkinSldButton2* s = MakeRange();
  s->SetRange(100, 200);
  EXPECT_EQ(s->GetThumbValue(0), 100);
  EXPECT_EQ(s->GetThumbValue(1), 200);
  // 260 lies beyond the range: the call still makes thumb 1 the active one, and reading gives the
  // range's end.
  s->SetThumbPos(1, 260);
  EXPECT_EQ(s->ActiveThumb(), 1);
  EXPECT_EQ(s->GetThumbValue(1), 200);
  s->SetRange(5, 5);  // one value: setting a thumb does nothing
  s->SetThumbPos(0, 5);
  // Thumb 0 did not become active, so the refused call left the selection alone as well.
  EXPECT_EQ(s->ActiveThumb(), 1);
  EXPECT_TRUE(parent.Take().empty());
}

// The thumbs start at 0 and 100. A press at 75 is 25 from the end and 75 from the start, so thumb
// 1 moves. The later press at 10 is 10 from thumb 0 and 70 from thumb 1, now at 80.
TEST_F(RangeSliderTest, DragMovesTheNearerThumb) {
  CVxSkinSldButton2* s = MakeRange();
  s->SetKind(0);
  s->SetRange(0, 100);
  SendMouse(s, QEvent::MouseButtonPress, {150, 10});  // nearer the end thumb
  // 150.4 is 75.2, which rounds to 75 again, so no moving message follows.
  SendMouse(s, QEvent::MouseMove, {150.4, 10}, Qt::NoButton, Qt::LeftButton);  // same value
  SendMouse(s, QEvent::MouseMove, {160, 10}, Qt::NoButton, Qt::LeftButton);
  SendMouse(s, QEvent::MouseButtonRelease, {160, 10});
  EXPECT_EQ(s->ActiveThumb(), 1);
  SendMouse(s, QEvent::MouseButtonPress, {20, 10});  // nearer the start thumb
  SendMouse(s, QEvent::MouseButtonRelease, {20, 10});
  const std::vector<Msg> expected = {
      {WM_SKINSLIDER_PRESSED, 0, 75}, {WM_SKINSLIDER_MOVING, 0, 80}, {WM_SKINSLIDER_RELEASED, 0, 80},
      {WM_SKINSLIDER_PRESSED, 0, 10}, {WM_SKINSLIDER_RELEASED, 0, 10},
  };
  EXPECT_EQ(parent.Take(), expected);
  EXPECT_EQ(s->GetThumbValue(0), 10);
  EXPECT_EQ(s->GetThumbValue(1), 80);
}

// Card seconds of a recording made in 2047 are past INT32_MAX: both sliders
// carry them whole, and a mark of 0 against such a range draws at the start.
TEST_F(RangeSliderTest, CardSecondsPast2038) {
  constexpr std::int64_t kStart = 2'435'160'600;  // 2047-03-02 17:30:00
  CVxSkinSldButton* position = MakeSlider(1, kStart, kStart + 100);
  SendMouse(position, QEvent::MouseButtonPress, {50, 10});
  SendMouse(position, QEvent::MouseButtonRelease, {150, 10});
  CVxSkinSldButton2* marks = MakeRange();
  marks->SetRange(kStart, kStart + 100);
  SendMouse(marks, QEvent::MouseButtonPress, {150, 10});
  SendMouse(marks, QEvent::MouseButtonRelease, {150, 10});
  // Both sliders post to one recorder and are told apart by kind: 1 for position and 0 for marks,
  // which keeps its default.
  const std::vector<Msg> expected = {
      {WM_SKINSLIDER_PRESSED, 1, kStart + 25}, {WM_SKINSLIDER_RELEASED, 1, kStart + 75},
      {WM_SKINSLIDER_PRESSED, 0, kStart + 75}, {WM_SKINSLIDER_RELEASED, 0, kStart + 75},
  };
  EXPECT_EQ(parent.Take(), expected);
  position->SetPos(kStart + 50);
  EXPECT_EQ(position->ThumbOrigin(), QPoint(95, 0));
  // Measured against this range, 0 lies over 24 million spans before the start, so its place has
  // to be held at the edge.
  marks->SetThumbPos(0, 0);
  EXPECT_EQ(marks->ThumbOrigin(0), QPoint(0, 10));
  EXPECT_EQ(marks->GetThumbValue(0), kStart) << "read back clamped";
}

}  // namespace
