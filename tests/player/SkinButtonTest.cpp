// Skinned buttons: the frame each state shows, on grabbed pixels, and the
// check and radio behaviour.

#include <gtest/gtest.h>

#include <QPainter>

#include "player/skin/SkinBitmap.h"
#include "player/skin/VxSkinButton.h"
#include "tests/player/QtTestApp.h"

namespace {

constexpr int kPlayStrip = 146;  // "Play" in mode 0, 59 x 32 frames
const QColor kParentColour(0x30, 0x60, 0x90);

// The tests put their buttons under one coloured parent, which deletes those still alive when the
// fixture goes.
class SkinButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureQtApp();
    // Expected() lays the same colour under a frame, so the transparent parts of a skin compare
    // equal.
    parent.setAutoFillBackground(true);
    QPalette pal = parent.palette();
    pal.setColor(QPalette::Window, kParentColour);
    parent.setPalette(pal);
    parent.resize(300, 200);
    parent.show();
  }

  // SetSkin comes before setGeometry because FrameSize is taken from the loaded strip. The check
  // is an EXPECT since a fatal gtest assertion cannot be used in a function that returns a value.
  CVxSkinButton* MakeButton(CVxSkinButton::Kind kind = CVxSkinButton::kPushButton) {
    auto* b = new CVxSkinButton(&parent, kind);
    EXPECT_TRUE(b->SetSkin(kPlayStrip));
    b->setGeometry(10, 10, b->FrameSize().width(), b->FrameSize().height());
    b->show();
    return b;
  }

  // What the button must look like: the frame over the parent's colour.
  static QImage Expected(int frame) {
    // The strip holds four frames side by side: at 59 pixels each, frame 2 is cut from x = 118.
    const QImage strip = LoadSkinBitmap(kPlayStrip).toImage();
    const int w = strip.width() / 4;
    QImage out(w, strip.height(), QImage::Format_ARGB32_Premultiplied);
    out.fill(kParentColour);
    QPainter p(&out);
    p.drawImage(0, 0, strip, frame * w, 0, w, strip.height());
    return out;
  }

  // Gives the index of the first frame that matches the grabbed button within 2, or -1 for none.
  // It drains the events first so that pending state changes are handled before the grab. The
  // answer is clear only while the frames of the strip differ by more than that tolerance, which
  // StripFramesDifferFromEachOther in SkinImagesTest.cpp checks with a limit of 20.
  static int Shows(CVxSkinButton* b) {
    DrainEvents();
    const QImage shot = b->grab().toImage();
    for (int f = 0; f < 4; ++f)
      if (MaxPixelDifference(shot, Expected(f)) <= 2) return f;
    return -1;
  }

  MessageRecorder parent;
};

// Walks one check box through its states in order, so each step starts from what the step before
// left behind.
TEST_F(SkinButtonTest, EachStateShowsItsFrame) {
  CVxSkinButton* b = MakeButton(CVxSkinButton::kCheckBox);
  EXPECT_EQ(Shows(b), CVxSkinButton::kFrameNormal);
  SendEnter(b);
  EXPECT_EQ(Shows(b), CVxSkinButton::kFrameHover);
  SendMouse(b, QEvent::MouseButtonPress, {5, 5});
  EXPECT_EQ(Shows(b), CVxSkinButton::kFramePressed);
  EXPECT_TRUE(b->IsPressed());
  // Off the control while held: the pushed look goes, the press stays.
  SendMouse(b, QEvent::MouseMove, {200, 5});
  EXPECT_EQ(Shows(b), CVxSkinButton::kFrameNormal);
  EXPECT_TRUE(b->IsPressed());
  SendMouse(b, QEvent::MouseMove, {5, 5});
  EXPECT_EQ(Shows(b), CVxSkinButton::kFramePressed);
  // Released inside the control, so this counts as a click and turns the check on.
  SendMouse(b, QEvent::MouseButtonRelease, {5, 5});
  EXPECT_FALSE(b->IsPressed());
  EXPECT_TRUE(b->GetCheck());
  SendLeave(b);
  EXPECT_EQ(Shows(b), CVxSkinButton::kFramePressed) << "checked shows the pressed frame";
  // The box is still checked here, so the next line also shows that the disabled frame wins over
  // the checked one.
  b->setEnabled(false);
  EXPECT_EQ(Shows(b), CVxSkinButton::kFrameDisabled);

  // A press ends the hover; the first move after the click brings it back.
  CVxSkinButton* push = MakeButton();
  SendEnter(push);
  SendMouse(push, QEvent::MouseButtonPress, {5, 5});
  SendMouse(push, QEvent::MouseButtonRelease, {5, 5});
  EXPECT_EQ(Shows(push), CVxSkinButton::kFrameNormal);
  SendMouse(push, QEvent::MouseMove, {6, 5}, Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(Shows(push), CVxSkinButton::kFrameHover);
}

// Each kind gets SetCheck(true) and then two clicks. A push button ignores all three, a check box
// goes true, false, true, and a radio button stays checked because a click on it never unchecks
// it.
TEST_F(SkinButtonTest, CheckStateByKind) {
  struct Case {
    CVxSkinButton::Kind kind;
    bool afterSetCheck, afterClick, afterSecondClick;
  };
  const Case cases[] = {
      {CVxSkinButton::kPushButton, false, false, false},
      {CVxSkinButton::kCheckBox, true, false, true},
      {CVxSkinButton::kRadioButton, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    CVxSkinButton* b = MakeButton(c.kind);
    int clicks = 0;
    QObject::connect(b, &QAbstractButton::clicked, [&] { ++clicks; });
    b->SetCheck(true);
    EXPECT_EQ(b->GetCheck(), c.afterSetCheck);
    for (bool expected : {c.afterClick, c.afterSecondClick}) {
      SendMouse(b, QEvent::MouseButtonPress, {5, 5});
      SendMouse(b, QEvent::MouseButtonRelease, {5, 5});
      EXPECT_EQ(b->GetCheck(), expected);
    }
    // Exactly two: a click is reported even where the check did not change, and SetCheck reports
    // none.
    EXPECT_EQ(clicks, 2);
    // The lambda holds this pass's counter by reference, so the button and its connection must go
    // before the counter does.
    delete b;
  }
}

TEST_F(SkinButtonTest, ReleasedOffTheControlChangesNothing) {
  CVxSkinButton* b = MakeButton(CVxSkinButton::kCheckBox);
  int clicks = 0;
  QObject::connect(b, &QAbstractButton::clicked, [&] { ++clicks; });
  SendMouse(b, QEvent::MouseButtonPress, {5, 5});
  SendMouse(b, QEvent::MouseMove, {200, 100});
  // The press began inside, but (200, 100) lies outside the 59 x 32 button, so there is neither a
  // toggle nor a click.
  SendMouse(b, QEvent::MouseButtonRelease, {200, 100});
  EXPECT_FALSE(b->GetCheck());
  EXPECT_EQ(clicks, 0);
}

// a, b and c share the default group, while other is moved to group 2.
TEST_F(SkinButtonTest, CheckingARadioUnchecksItsGroupByPostedMessage) {
  CVxSkinButton* a = MakeButton(CVxSkinButton::kRadioButton);
  CVxSkinButton* b = MakeButton(CVxSkinButton::kRadioButton);
  CVxSkinButton* c = MakeButton(CVxSkinButton::kRadioButton);
  CVxSkinButton* other = MakeButton(CVxSkinButton::kRadioButton);
  other->SetGroup(2);
  a->SetCheck(true);
  other->SetCheck(true);
  // Delivers what the first two checks posted, so that only the message from checking b is pending
  // at the next step.
  DrainEvents();
  b->SetCheck(true);
  EXPECT_TRUE(a->GetCheck()) << "the uncheck is posted, not sent";
  DrainEvents();
  EXPECT_FALSE(a->GetCheck());
  EXPECT_TRUE(b->GetCheck());
  EXPECT_FALSE(c->GetCheck());
  EXPECT_TRUE(other->GetCheck()) << "another group is left alone";
  // Space checks a radio as a click does.
  c->setFocus();
  QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
  QApplication::sendEvent(c, &space);
  DrainEvents();
  EXPECT_TRUE(c->GetCheck());
  EXPECT_FALSE(b->GetCheck());
  // The uncheck must reach the drawing too: a checked button would show the pressed frame.
  EXPECT_EQ(Shows(b), CVxSkinButton::kFrameNormal);
}

// The last argument of SetSkinImage chooses five frames instead of four: 43 / 4 = 10 and 43 / 5 =
// 8, with 3 columns left over both times.
TEST_F(SkinButtonTest, StripsAreCutIntoFourOrFiveFrames) {
  CVxSkinButton b(&parent);
  QImage strip(43, 10, QImage::Format_ARGB32);  // not a multiple: the remainder is unused
  strip.fill(Qt::white);
  b.SetSkinImage(strip);
  EXPECT_EQ(b.FrameSize(), QSize(10, 10));
  b.SetSkinImage(strip, 1, 0, 0, true);
  EXPECT_EQ(b.FrameSize(), QSize(8, 10));
}

TEST_F(SkinButtonTest, MaskFrameLetsTheBackgroundThrough) {
  // Five 10 x 10 frames: four red ones and a mask whose left half is black.
  QImage strip(50, 10, QImage::Format_ARGB32);
  strip.fill(Qt::red);
  // The fifth frame covers x 40..49. Black there keeps the button's pixel and white gives way to
  // the parent, so x = 2 shows red and x = 7 the parent's colour.
  for (int y = 0; y < 10; ++y)
    for (int x = 40; x < 50; ++x) strip.setPixel(x, y, x < 45 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
  CVxSkinButton* b = new CVxSkinButton(&parent);
  b->SetSkinImage(strip, 1, 0, 0, true);
  b->setGeometry(10, 10, 10, 10);
  b->show();
  DrainEvents();
  const QImage shot = b->grab().toImage();
  EXPECT_EQ(shot.pixelColor(2, 5), QColor(Qt::red));
  EXPECT_EQ(shot.pixelColor(7, 5), kParentColour);
}

}  // namespace
