// The main window in its three UI modes and two channel layouts, its
// commands, keys and timer.

#include <QTreeWidget>
#include <chrono>
#include <thread>

#include "config/core/TimeZones.h"
#include "player/skin/BitmapSlider.h"
#include "player/skin/SkinBitmap.h"
#include "player/skin/VxSkinButton.h"
#include "player/skin/VxSkinSldButton.h"
#include "player/ui/ControlIds.h"
#include "player/ui/PanelDlg.h"
#include "tests/player/MainDlgFixture.h"

namespace {

// Converts through width and height because QRect(QPoint, QPoint) counts the right and bottom
// edges as inside. A cell from 1179 to 1832 is 653 wide; built from its corner points it would
// come out as 654.
QRect Q(const LayoutRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

TEST_F(MainDlgFixture, BuildsEachUiModeAtItsSizeWithItsControlsInPlace) {
  struct Case {
    const char* config;
    ScreenSize screen;
    int mode;
  };
  const Case cases[] = {
      {"UIMode=0\n", {1920, 1080}, 0},
      {"UIMode=0\n", {1680, 1050}, 1},  // narrower than 1920, at least 1440 x 900
      {"UIMode=0\n", {1366, 768}, 2},   // down two modes at once
      {"UIMode=1\n", {1440, 900}, 1},
      {"UIMode=1\n", {1440, 810}, 2},   // mode 1 asks for 900 lines
      {"UIMode=2\n", {3840, 2160}, 2},
      {"UIMode=7\n", {1920, 1080}, 0},  // no table: drawn as mode 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    WriteConfig(c.config);
    CMainDlg* d = Open({"-"}, c.screen);
    ASSERT_EQ(d->EffectiveUiMode(), c.mode);
    EXPECT_EQ(d->size(), QSize(UiMode(c.mode).width, UiMode(c.mode).height));
    EXPECT_EQ(d->CurrentBackground(), UiMode(c.mode).background8);
    for (const SkinRow& row : SkinTable(c.mode)) {
      // Stops the test on a missing control, since the next line dereferences it.
      ASSERT_NE(d->Control(row.id), nullptr) << row.key;
      EXPECT_EQ(d->Control(row.id)->geometry(), Q(row.rect)) << row.key;
    }
    const ModeGeometry& g = Geometry(c.mode);
    EXPECT_EQ(d->VolumeSlider()->geometry(), Q(g.volumeSlider));
    EXPECT_EQ(d->Control(kIdSpeedReadout)->geometry(), Q(g.speedReadout));
    // Play looks as its strip's first frame says, where the table puts it.
    const QImage shot = d->grab().toImage();
    const LayoutRect play = FindSkinRow(c.mode, kIdPlay)->rect;
    const QImage strip = LoadSkinBitmap(FindSkinRow(c.mode, kIdPlay)->bitmap).toImage();
    // The offset is relative to the button, so it reads the same spot twice: in the window shot
    // after adding the button's left and top, and in the strip's first frame, which starts at the
    // strip's origin.
    const QPoint centre(play.Width() / 2, play.Height() / 2);
    EXPECT_EQ(shot.pixelColor(play.left + centre.x(), play.top + centre.y()), strip.pixelColor(centre));
    EXPECT_TRUE(d->Control(kIdPlay)->isVisible());
    EXPECT_FALSE(d->Control(kIdMarkIn)->isVisible());
    EXPECT_FALSE(d->Control(kIdVolumeSkinSlider)->isVisible());
    EXPECT_FALSE(d->Control(kIdMarkBar)->isVisible());
    EXPECT_EQ(d->SkinButton(kIdPlay)->toolTip(), "Play");
    EXPECT_EQ(d->windowTitle(), "TOVRIN PLAYER");
    dlg.reset();
  }
}

TEST_F(MainDlgFixture, ChannelLayoutsPlaceTheChannelWindows) {
  struct Case {
    const char* config;
    ScreenSize screen;
    int background8, background4;
    // Built from two corner points, both of which QRect counts as inside: 1393 to 1820 is 428
    // wide.
    QRect recordList;  // over the third column, R3's top-left to R9's bottom-right
    QRect four[4];
    LayoutRect viewCell4;  // channel 4's cell
  };
  const Case cases[] = {
      {"UIMode=0\n", {1920, 1080}, 134, 100, QRect(QPoint(1393, 312), QPoint(1820, 1059)),
       {{514, 326, 653, 361}, {1179, 326, 653, 361}, {514, 700, 653, 361}, {1179, 700, 653, 361}},
       {1179, 700, 1832, 1061}},
      {"UIMode=1\n", {1440, 900}, 168, 101, QRect(QPoint(1045, 234), QPoint(1365, 794)),
       {{386, 244, 487, 269}, {885, 244, 487, 269}, {386, 525, 487, 269}, {885, 525, 487, 269}},
       {885, 525, 1372, 794}},
      {"UIMode=2\n", {1024, 576}, 229, 102, QRect(QPoint(743, 166), QPoint(970, 564)),
       {{275, 173, 346, 192}, {630, 173, 346, 192}, {275, 374, 346, 192}, {630, 374, 346, 192}},
       {630, 374, 976, 566}},
  };
  for (int mode = 0; mode < kUiModeCount; ++mode) {
    const Case& c = cases[mode];
    SCOPED_TRACE(c.config);
    // The blank flags set further down live in the shared engine, so it is reset before each
    // mode's window.
    ResetFakeEngine();
    WriteConfig(c.config);
    CMainDlg* d = Open({"-"}, c.screen);
    ASSERT_EQ(d->EffectiveUiMode(), mode);
    ASSERT_EQ(d->ChannelLayout(), 8);
    EXPECT_EQ(d->CurrentBackground(), c.background8);
    // The eight-channel positions are compared with ComputeChannelLayout, whose rectangle at index
    // 8, after those of the channels, is the view cell. The four-channel ones are compared with
    // the literal numbers above.
    const ChannelLayoutResult eight = ComputeChannelLayout(mode, 8, false);
    for (int ch = 0; ch < kChannelCount; ++ch) EXPECT_EQ(d->ChannelWindow(ch)->geometry(), Q(eight.rects[ch]));
    EXPECT_EQ(d->ViewCell(), eight.rects[8]);
    EXPECT_EQ(d->Control(kIdRecordList)->geometry(), c.recordList);

    // With no channel blank, the timer refresh below has pictures for all eight, so it would
    // reveal channels 5 to 8 if it looked at the pictures alone and not at the layout.
    for (int ch = 0; ch < kChannelCount; ++ch) FakeEngine().blank[ch] = false;
    d->SkinButton(kIdLayout4)->click();
    EXPECT_EQ(d->ChannelLayout(), 4);
    EXPECT_EQ(d->CurrentBackground(), c.background4);
    for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(d->ChannelWindow(ch)->geometry(), c.four[ch]) << ch;
    EXPECT_EQ(d->ViewCell(), c.viewCell4);
    EXPECT_EQ(d->Control(kIdRecordList)->geometry(), c.four[1]) << "under the second channel's window";
    // Channels 5 to 8 stay hidden, also when a refresh finds pictures in them.
    d->OnTimer(1);
    for (int ch = 4; ch < kChannelCount; ++ch) EXPECT_FALSE(d->ChannelWindow(ch)->isVisible()) << ch;
    // Read while the window is still open, so the click itself must have saved the choice, not the
    // closing.
    EXPECT_NE(ReadConfigFile().find("channel84=4"), std::string::npos);
    d->SkinButton(kIdLayout8)->click();
    EXPECT_EQ(d->ChannelLayout(), 8);
    EXPECT_EQ(d->CurrentBackground(), c.background8);
    EXPECT_NE(ReadConfigFile().find("channel84=8"), std::string::npos);
    dlg.reset();
  }
}

TEST_F(MainDlgFixture, StartLayoutFromTheSettings) {
  struct Case {
    const char* config;
    int layout;
    bool buttonsShown;
    const char* written;  // "channel84" afterwards
  };
  // With nothing set the window comes up in layout 8 and writes that down. only4channel wins over
  // channel84: the stored 8 is rewritten as 4 and the layout buttons are hidden.
  const Case cases[] = {
      {"", 8, true, "channel84=8"},
      {"channel84=4\n", 4, true, "channel84=4"},
      {"channel84=0\n", 4, true, "channel84=0"},  // 0 toggles from 8 and is kept
      {"only4channel=1\nchannel84=8\n", 4, false, "channel84=4"},
      {"channel84=5\nisNoMark=1\n", 8, true, "channel84=5"},  // no layout applied, nothing written
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    WriteConfig(c.config);
    CMainDlg* d = Open();
    EXPECT_EQ(d->ChannelLayout(), c.layout);
    EXPECT_EQ(d->Control(kIdLayout4)->isVisible(), c.buttonsShown);
    EXPECT_NE(ReadConfigFile().find(c.written), std::string::npos) << ReadConfigFile();
    dlg.reset();
  }
  // isNoMark chooses the unmarked background once a layout is applied.
  WriteConfig("isNoMark=1\nchannel84=4\n");
  EXPECT_EQ(Open()->CurrentBackground(), 1907);
}

TEST_F(MainDlgFixture, VolumeButtonsAndSliderSetEveryChannel) {
  CMainDlg* d = Open();
  EXPECT_EQ(d->VolumeIndex(), 27);
  d->SkinButton(kIdVolumeMax)->click();
  EXPECT_EQ(d->VolumeIndex(), 27) << "at most 27";
  for (int i = 0; i < 17; ++i) d->SkinButton(kIdVolumeMin)->click();
  EXPECT_EQ(d->VolumeIndex(), 10);
  // The button values fit 160 per step below 27: (10 - 27) * 160 = -2720 here, and -27 * 160 =
  // -4320 at index 0. The slider further down uses another scale.
  for (int c = 0; c < kChannelCount; ++c) EXPECT_EQ(FakeEngine().volume[c], -2720) << "silent at 10";
  EXPECT_EQ(d->VolumeSlider()->GetPos(), 10);
  // Twenty clicks from 10 go ten past the bottom, so this also checks that the index stops at 0.
  for (int i = 0; i < 20; ++i) d->SkinButton(kIdVolumeMin)->click();
  EXPECT_EQ(d->VolumeIndex(), 0);
  EXPECT_EQ(FakeEngine().volume[7], -4320);
  // The bitmap slider's 0..27 count as percent x 4.
  struct Case {
    int position, volume;
  };
  // Position 20 is 80 percent, 20 short of full at 25 each, hence -500; position 1 is 4 percent,
  // hence -2400. Position 25 is already 100 percent, so 27 gets no louder. Position 0 leaves the
  // slope, which would give -2500, and is expected at -2700.
  for (const Case c : {Case{27, 0}, Case{25, 0}, Case{20, -500}, Case{1, -2400}, Case{0, -2700}}) {
    PostWindowMessage(d, WM_SLIDER_MOVING, kIdVolumeSlider, c.position);
    DrainEvents();
    EXPECT_EQ(d->VolumeIndex(), c.position);
    EXPECT_EQ(FakeEngine().volume[0], c.volume) << c.position;
  }
}

TEST_F(MainDlgFixture, RepaintOnlyDrawsAndTheTimerTicksUnlessASliderIsHeld) {
  CMainDlg* d = Open();
  // Opening the window may already have ticked the engine, so the counts below are relative to
  // this one.
  const int ticks = FakeEngine().ticks;
  for (int i = 0; i < 3; ++i) {
    d->repaint();
    d->grab();
  }
  EXPECT_EQ(FakeEngine().ticks, ticks);
  d->OnTimer(1);
  EXPECT_EQ(FakeEngine().ticks, ticks + 1);
  // The message is posted, not handled on the spot, so events are drained before the drag state is
  // read.
  PostWindowMessage(d, WM_SKINSLIDER_PRESSED, kSliderPosition, 5);
  DrainEvents();
  EXPECT_TRUE(d->IsSliderDragged());
  d->OnTimer(1);
  EXPECT_EQ(FakeEngine().ticks, ticks + 1);
  PostWindowMessage(d, WM_SKINSLIDER_RELEASED, kSliderPosition, 5);
  DrainEvents();
  d->OnTimer(1);
  // Two ticks for three timer calls: the one skipped during the hold is not made up after the
  // release.
  EXPECT_EQ(FakeEngine().ticks, ticks + 2);
}

TEST_F(MainDlgFixture, TheLocalZoneIsKnownBeforeAnyCardIsRead) {
  // A card whose zone names hour group 0 means the machine's own zone.
  ScopedTimeZone tz("EST5EDT,M3.2.0,M11.1.0");
  Open();
  // A POSIX zone string counts hours west of Greenwich, so EST5 becomes -5. The expected value is
  // the same in summer, so the entry holds the standard offset without the daylight hour.
  EXPECT_EQ(TimeZoneHourTable()[0], -5);
}

TEST_F(MainDlgFixture, SpaceIsSwallowed) {
  CMainDlg* d = Open();
  int clicks = 0;
  QObject::connect(d->SkinButton(kIdPlay), &QAbstractButton::clicked, [&] { ++clicks; });
  d->SkinButton(kIdPlay)->setFocus();
  // A focused Qt button takes space on press and clicks on release, so both events are sent; a
  // press alone would produce no click and prove nothing.
  for (QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease}) {
    QKeyEvent key(t, Qt::Key_Space, Qt::NoModifier, " ");
    QApplication::sendEvent(d->SkinButton(kIdPlay), &key);
  }
  EXPECT_EQ(clicks, 0);
}

TEST_F(MainDlgFixture, CommandLineDecidesWhatOpensAndWhatScans) {
  struct Case {
    QStringList args;
    int scans;
    int opens;
  };
  const Case cases[] = {
      {{}, 1, 0},
      {{"-x"}, 1, 0},
      {{"-x", "-", "-y"}, 3, 0},
      {{"alone.sd"}, 0, 0},         // ignored, and since there was an argument, no scan
      {{"-F"}, 0, 0},               // nothing follows
      {{"-f", "missing.sd"}, 0, 1},  // the path is then an argument of its own
      {{"-F", "-x"}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    ResetFakeEngine();
    CMainDlg* d = Open(c.args);
    EXPECT_EQ(d->CommandLineScans(), c.scans);
    EXPECT_EQ(static_cast<int>(FakeEngine().opened.size()), c.opens);
    dlg.reset();
  }
}

TEST_F(MainDlgFixture, CloseStopsAndDestroysTheEngineBeforeTheWindows) {
  CMainDlg* d = Open();
  d->SkinButton(kIdClose)->click();
  // The window may close some time after the click, so events are pumped for up to 100 rounds of 2
  // ms. The check after the loop reports a window that stayed open.
  for (int i = 0; i < 100 && d->isVisible(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    DrainEvents();
  }
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(FakeEngine().stops, 1);
  EXPECT_EQ(FakeEngine().destroys, 1);
  // The fixture still owns the dialog object, so it can be asked after closing; what it held, the
  // controller and the channel windows, must read as null by then.
  EXPECT_EQ(d->Controller(), nullptr);
  EXPECT_EQ(d->ChannelWindow(0), nullptr);
}

TEST_F(MainDlgFixture, ChannelSettingsReachTheEngine) {
  // The leading line break leaves [Config] empty before the channel sections start. Sections count
  // from 01 and the engine's arrays from 0, so Channel-02 is index 1.
  WriteConfig("\n[Channel-02]\nEnableAudio=1\n[Channel-03]\nEnableVideo=0\n");
  Open();
  // No setting names channel 1, so its audio is on by default, while channel 3, equally without an
  // audio setting, is silent.
  EXPECT_TRUE(FakeEngine().audio[0]);
  EXPECT_TRUE(FakeEngine().audio[1]);
  EXPECT_FALSE(FakeEngine().audio[2]);
  EXPECT_TRUE(FakeEngine().video[1]);
  EXPECT_FALSE(FakeEngine().video[2]);
}

}  // namespace
