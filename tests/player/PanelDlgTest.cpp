// Channel windows: docked, detached with caption and size, full screen and
// back; the picture they paint.

#include <QScreen>
#include <thread>

#include "engine/controller/EngineMessages.h"
#include "engine/present/PictureSurface.h"
#include "player/ui/EngineMessagePump.h"
#include "player/ui/ControlIds.h"
#include "player/ui/PanelDlg.h"
#include "tests/player/MainDlgFixture.h"

namespace {

class PanelDlgTest : public MainDlgFixture {
 protected:
  // Sets the engine's picture size before the window is shown, so a later detach already has
  // 1280x720 for its caption and client area.
  CPanelDlg* Panel(int channel) {
    Open();
    FakeEngine().width[channel] = 1280;
    FakeEngine().height[channel] = 720;
    CPanelDlg* p = dlg->ChannelWindow(channel);
    p->show();
    return p;
  }
  // The second press of a double click, then its release.
  static void DoubleClick(CPanelDlg* p) {
    SendMouse(p, QEvent::MouseButtonDblClick, {5, 5});
    SendMouse(p, QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton);
    DrainEvents();
  }
};

TEST_F(PanelDlgTest, ThreeDoubleClicksCycleThroughTheStates) {
  CPanelDlg* p = Panel(2);
  // Taken while docked, so the last double click can be checked to restore exactly this rectangle.
  const QRect dock = p->geometry();
  EXPECT_EQ(p->parentWidget(), dlg.get());

  DoubleClick(p);
  EXPECT_EQ(p->WindowState(), CPanelDlg::kDetached);
  EXPECT_TRUE(p->isWindow());
  // Captions count channels from 1 with two digits, so channel 2 reads 03.
  EXPECT_EQ(p->windowTitle(), "Channel-03 1280x720");
  EXPECT_EQ(p->size(), QSize(1280, 720)) << "the client area is the picture";
  // QRect centres are whole pixels, so the two may differ slightly by rounding; the check allows 2
  // pixels, x and y offsets added together.
  const QPoint off = p->geometry().center() - dlg->frameGeometry().center();
  EXPECT_LE(off.manhattanLength(), 2) << "centred over the main window";

  DoubleClick(p);
  EXPECT_EQ(p->WindowState(), CPanelDlg::kFullScreen);
  EXPECT_EQ(p->geometry(), dlg->screen()->geometry());
  EXPECT_TRUE(p->windowFlags() & Qt::FramelessWindowHint);

  DoubleClick(p);
  EXPECT_EQ(p->WindowState(), CPanelDlg::kDocked);
  EXPECT_FALSE(p->isWindow());
  EXPECT_EQ(p->parentWidget(), dlg.get());
  EXPECT_EQ(p->geometry(), dock);
  EXPECT_TRUE(p->isVisible());
}

TEST_F(PanelDlgTest, EscDocksAndALayoutChangeDocksAFullScreenWindow) {
  CPanelDlg* p = Panel(0);
  DoubleClick(p);
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(p, &esc);
  EXPECT_EQ(p->WindowState(), CPanelDlg::kDocked);
  EXPECT_FALSE(p->isWindow());

  // The frame's close button docks it too: the channel stays in view.
  DoubleClick(p);
  ASSERT_TRUE(p->isWindow());
  // QWidget::close returns false when the close event is refused, which is how the window can dock
  // instead of vanishing.
  EXPECT_FALSE(p->close());
  EXPECT_EQ(p->WindowState(), CPanelDlg::kDocked);
  EXPECT_FALSE(p->isWindow());
  EXPECT_TRUE(p->isVisible());

  // Two double clicks from docked pass through detached to full screen, the state the layout
  // change must end.
  DoubleClick(p);
  DoubleClick(p);
  ASSERT_EQ(p->WindowState(), CPanelDlg::kFullScreen);
  dlg->SetChannelLayout(4);
  EXPECT_EQ(p->WindowState(), CPanelDlg::kDocked);
  EXPECT_EQ(p->geometry(), QRect(514, 326, 653, 361));
}

TEST_F(PanelDlgTest, DetachedWindowKeepsThePictureRatioUnlessTold) {
  for (const char* config : {"KeepRatio=1\n", "KeepRatio=0\n"}) {
    SCOPED_TRACE(config);
    WriteConfig(config);
    // The config is written before this opens the window, and the reset at the end of the pass
    // destroys that window, so the second pass builds a new one under KeepRatio=0.
    CPanelDlg* p = Panel(1);
    DoubleClick(p);
    p->resize(640, 500);
    DrainEvents();
    // Index 10 is the digit after the ten characters of "KeepRatio=". With the ratio kept, width
    // 640 gives 640 * 720 / 1280 = 360; otherwise the requested 500 stays.
    EXPECT_EQ(p->size(), QSize(640, config[10] == '1' ? 360 : 500));
    dlg.reset();
  }
}

TEST_F(PanelDlgTest, NoPictureYetGivesAnEmptyDetachedWindowAndTheCaptionFollowsTheSize) {
  Open();
  CPanelDlg* p = dlg->ChannelWindow(4);
  p->show();
  DoubleClick(p);
  // No size was set for channel 4, so the caption shows zeros until the engine reports one.
  EXPECT_EQ(p->windowTitle(), "Channel-05 0x0");
  FakeEngine().width[4] = 640;
  FakeEngine().height[4] = 480;
  // As the engine tells it, from its video thread.
  std::thread video([&] { dlg->MessageTarget()->Post({WM_VIDEO_SIZE_CHANGED, dlg->Controller(), 4, {}}); });
  // Joining first makes sure the message is posted before the events are drained; the caption then
  // changes on the window's own thread.
  video.join();
  DrainEvents();
  EXPECT_EQ(p->windowTitle(), "Channel-05 640x480");
  dlg->OnVideoSizeChanged(3);  // docked: nothing to do
  EXPECT_EQ(dlg->ChannelWindow(3)->windowTitle(), "");
}

TEST_F(PanelDlgTest, PaintsTheNewestPresentedPictureStretched) {
  CPanelDlg* p = Panel(0);
  DrainEvents();
  // With nothing presented yet the window paints black, the same result expected again after
  // Clear.
  EXPECT_EQ(p->grab().toImage().pixelColor(10, 10), QColor(Qt::black));
  QImage picture(64, 36, QImage::Format_RGB32);
  // Left half red, right half blue: a picture that was cropped or not stretched to the window
  // would put the wrong colour at a sample point.
  picture.fill(QColor(200, 40, 40));
  for (int y = 0; y < 36; ++y)
    for (int x = 32; x < 64; ++x) picture.setPixel(x, y, qRgb(40, 40, 200));
  // From another thread, as the video thread presents.
  std::thread video([&] { p->Surface()->Present({picture, picture.rect(), 0, 0, 0}); });
  // The thread uses the local picture and window by reference, so it must end before they are
  // checked or go out of scope.
  video.join();
  DrainEvents();
  EXPECT_EQ(p->ShownPicture().size(), picture.size());
  const QImage shot = p->grab().toImage();
  EXPECT_EQ(shot.size(), p->size());
  // Sampled at a quarter and three quarters of the width, the middle of each half, well away from
  // the seam where scaling may blend the colours.
  EXPECT_EQ(shot.pixelColor(p->width() / 4, p->height() / 2), QColor(200, 40, 40));
  EXPECT_EQ(shot.pixelColor(p->width() * 3 / 4, p->height() / 2), QColor(40, 40, 200));
  p->Surface()->Clear();
  DrainEvents();
  EXPECT_EQ(p->grab().toImage().pixelColor(10, 10), QColor(Qt::black));
}

TEST_F(PanelDlgTest, BlankChannelsAreHiddenByTheRefresh) {
  Open();
  for (int c = 0; c < kChannelCount; ++c) {
    // Odd channels are blank. All are shown regardless, so an odd window found hidden later was
    // hidden by the window's own refresh.
    FakeEngine().blank[c] = (c % 2) == 1;
    dlg->ChannelWindow(c)->show();  // as a play shows them
  }
  dlg->OnTimer(1);  // no channel was blank yet: nothing to refresh
  dlg->SetChannelLayout(4);
  dlg->SetChannelLayout(8);
  for (int c = 0; c < kChannelCount; ++c) EXPECT_EQ(dlg->ChannelWindow(c)->isVisible(), (c % 2) == 0) << c;
  // Only channel 1 gets a picture back, and no layout change follows, so the timer call alone has
  // to show it again.
  FakeEngine().blank[1] = false;
  dlg->OnTimer(1);  // while some are blank the timer looks again each second
  EXPECT_TRUE(dlg->ChannelWindow(1)->isVisible());
}

}  // namespace
