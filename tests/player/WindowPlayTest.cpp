// A backup file played in the viewer's window as a user plays it: the
// command line, the play buttons, the speed and volume controls and a drag
// of the position slider, on the real engine with sound into PulseAudio's
// null sink when a daemon can be had.

#include <QDir>
#include <QTest>
#include <QImage>
#include <QLineEdit>

#include "player/core/PlayRates.h"
#include "player/core/TimeText.h"
#include "player/skin/VxSkinButton.h"
#include "player/skin/VxSkinSldButton.h"
#include "player/skin/VxSkinSldButton2.h"
#include "player/skin/WindowMessage.h"
#include "player/ui/ControlIds.h"
#include "player/ui/PanelDlg.h"
#include "tests/player/EngineProbe.h"
#include "tests/player/PlayerWindow.h"
#include "tests/player/UrlRecorder.h"
#include "tests/support/DemoBackupFile.h"
#include "tests/support/H264Stream.h"
#include "tests/support/PulseAudio.h"
#include "tools/fixture/StreamFixture.h"

namespace {

class PlaybackTest : public PlayerWindowTest {
 protected:
  void SetUp() override {
    PlayerWindowTest::SetUp();
    zone.emplace("UTC0");
    sound = EnsurePulseAudio();
    Open({"-f", QString::fromStdString(DemoBackupFile())});
    ASSERT_TRUE(Playing());
    ctrl = dlg->Controller();
  }

  // The number on the picture channel c's window shows, -1 before one.
  int Number(int c) {
    const QImage shown = dlg->ChannelWindow(c)->ShownPicture();
    return shown.isNull() ? -1 : ReadFrameNumber(shown.convertToFormat(QImage::Format_RGB32));
  }
  // The numbers shown by the channels whose pictures carry readable ones.
  std::vector<int> Numbers() {
    std::vector<int> n;
    for (int c : {0, 1, 2, 5}) n.push_back(Number(c));
    return n;
  }
  // The largest move of any of those channels since `before`; the most
  // negative one when none moved forward.
  int Moved(const std::vector<int>& before) {
    const std::vector<int> now = Numbers();
    int up = 0, down = 0;
    for (std::size_t i = 0; i < now.size(); ++i) {
      if (before[i] < 0 || now[i] < 0) continue;
      up = std::max(up, now[i] - before[i]);
      down = std::min(down, now[i] - before[i]);
    }
    return up > 0 ? up : down;
  }
  // Waits for channel 0 to show a picture other than `last`; its number.
  int NextShown(int last, int ms = kDeadlineMs) {
    int n = last;
    WaitFor([&] { return (n = Number(0)) != last && n >= 0; }, ms);
    return n;
  }
  // A click on the command's button; hidden commands without one arrive as commands.
  void Press(int id) {
    if (CVxSkinButton* b = dlg->SkinButton(id))
      b->click();
    else
      dlg->OnCommand(id);
    DrainEvents();
  }
  void SetSnapshotFolder(const QString& folder) { dlg->DiskDlg()->SnapshotFolderEdit()->setText(folder); }
  void Slider(unsigned message, int kind, std::int64_t value) {
    PostWindowMessage(dlg.get(), message, kind, value);
    DrainEvents();
  }

  std::string sound;  // why there is no sound device, or empty
  CNlpCtrl* ctrl = nullptr;
};

}  // namespace

// "-f" plays the file: every channel shows pictures, the first has sound,
// the recordings dialog offers the backup file.
TEST_F(PlaybackTest, CommandLineFilePlaysAllChannelsWithSound) {
  EXPECT_EQ(S().sourceKind, SourceKind::BackupFile);
  EXPECT_EQ(S().backupFilePath, DemoBackupFile());
  EXPECT_EQ(S().recordings.Entries().size(), 3u);
  EXPECT_EQ(S().currentRecording, 0);
  for (int c = 0; c < kChannelCount; ++c) {
    SCOPED_TRACE(c);
    EXPECT_TRUE(WaitFor([&] { return Number(c) >= 0; }));
    EXPECT_TRUE(dlg->ChannelWindow(c)->isVisible());
  }
  if (!sound.empty()) GTEST_SKIP() << "no sound device: " << sound;
  EXPECT_TRUE(WaitFor([&] { return EngineSoundPlaying(ctrl); }));
}

// Pause holds the picture, a step moves one picture on and holds again,
// Play resumes, backward play counts down, a step back shows an earlier
// picture, and Play after Stop opens the recording again.
TEST_F(PlaybackTest, PauseStepsResumeAndBackwardPlay) {
  ASSERT_TRUE(WaitFor([&] { return Number(0) >= 75; })) << "three seconds of pictures";
  Press(kIdPause);
  EXPECT_TRUE(dlg->Playback().Paused());
  Settle(500);
  const int held = Number(0);
  Settle(500);
  EXPECT_EQ(Number(0), held) << "paused";

  // Every channel shows its next picture, then the engine holds again: no
  // channel moves by more than one picture.
  for (int step = 1; step <= 2; ++step) {
    const std::vector<int> before = Numbers();
    Press(kIdNextFrame);
    EXPECT_TRUE(WaitFor([&] { return Moved(before) == 1; })) << Moved(before);
    Settle(300);
    EXPECT_EQ(Moved(before), 1) << "one picture, then held";
    EXPECT_TRUE(EnginePaused(ctrl));
  }
  EXPECT_TRUE(dlg->Playback().Paused());

  Press(kIdPlay);  // paused and not stopped: resumes
  EXPECT_FALSE(dlg->Playback().Paused());
  EXPECT_EQ(EngineSpeed(ctrl), 1.0);
  const int resumed = Number(0);
  EXPECT_TRUE(WaitFor([&] { return Number(0) > resumed + 10; })) << "playing forward again";

  Press(kIdBackwardPlay);
  EXPECT_EQ(dlg->Playback().SpeedIndex(), -1);
  EXPECT_EQ(EngineSpeed(ctrl), -1.0);
  EXPECT_EQ(dlg->SpeedSlider()->GetPos(), kNormalSpeedIndex);
  const int turned = Number(0);
  EXPECT_TRUE(WaitFor([&] { return Number(0) >= 0 && Number(0) < turned - 10; })) << "backward play counts down";

  Press(kIdPause);
  Settle(500);
  const std::vector<int> beforeBack = Numbers();
  Press(kIdPrevFrame);
  EXPECT_EQ(EngineSpeed(ctrl), -1.1);
  EXPECT_TRUE(WaitFor([&] { return Moved(beforeBack) < 0; })) << "an earlier picture";
  Settle(300);
  const int back = Number(0);
  Press(kIdPlay);  // play goes on from the picture stepped back to
  EXPECT_FALSE(dlg->Playback().Paused());
  const int next = NextShown(back);
  EXPECT_GT(next, back);
  EXPECT_LE(next, back + 5) << "from there, not from where backward play had read to";

  Press(kIdStop);
  EXPECT_FALSE(Playing());
  EXPECT_FALSE(dlg->ChannelWindow(0)->isVisible());
  Press(kIdPlay);  // after Stop: the recording is opened again
  EXPECT_TRUE(Playing());
  EXPECT_TRUE(dlg->ChannelWindow(0)->isVisible());
  EXPECT_EQ(EngineSpeed(ctrl), 1.0);
  const int again = Number(0);
  EXPECT_TRUE(WaitFor([&] { return Number(0) >= 0 && Number(0) != again; })) << "playing after Stop and Play";

  // Paused after Stop: Play opens the recording again and ends playing.
  Press(kIdStop);
  Press(kIdPause);
  Press(kIdPlay);
  EXPECT_TRUE(Playing());
  EXPECT_FALSE(dlg->Playback().Paused());
  EXPECT_FALSE(dlg->Playback().Stopped());
  const int reopened = NextShown(Number(0));
  EXPECT_TRUE(WaitFor([&] { return Number(0) > reopened + 10; })) << "playing, not held";
}

// Every rate of the table reaches the engine from the speed slider's
// release (not from its moves); Faster and Slower stop at the ends; the
// volume controls give every channel the same volume.
TEST_F(PlaybackTest, EveryRateAndTheVolumeControls) {
  Slider(WM_SKINSLIDER_PRESSED, kSliderSpeed, 6);
  Slider(WM_SKINSLIDER_MOVING, kSliderSpeed, 9);
  EXPECT_EQ(EngineSpeed(ctrl), 1.0) << "moving changes nothing";
  for (int i = 0; i <= kMaxSpeedIndex; ++i) {
    SCOPED_TRACE(i);
    Slider(WM_SKINSLIDER_RELEASED, kSliderSpeed, i);
    EXPECT_EQ(EngineSpeed(ctrl), kPlayRates[std::size_t(i)]);
    EXPECT_EQ(dlg->SpeedSlider()->GetPos(), i);
  }
  Press(kIdFaster);
  EXPECT_EQ(dlg->Playback().SpeedIndex(), kMaxSpeedIndex);
  Slider(WM_SKINSLIDER_RELEASED, kSliderSpeed, 40);
  EXPECT_EQ(dlg->Playback().SpeedIndex(), kMaxSpeedIndex) << "clamped";
  Slider(WM_SKINSLIDER_RELEASED, kSliderSpeed, 0);
  Press(kIdSlower);
  EXPECT_EQ(dlg->Playback().SpeedIndex(), 0);
  Press(kIdFaster);
  EXPECT_EQ(EngineSpeed(ctrl), kPlayRates[1]);

  auto volumes = [&] {
    std::vector<int> v;
    for (int c = 0; c < kChannelCount; ++c) v.push_back(EngineVolume(ctrl, c));
    return v;
  };
  for (int i = 0; i < 17; ++i) Press(kIdVolumeMin);
  EXPECT_EQ(dlg->VolumeIndex(), 10);
  EXPECT_EQ(volumes(), std::vector<int>(kChannelCount, -2720)) << "index 10: silent";
  for (int i = 0; i < 40; ++i) Press(kIdVolumeMax);
  EXPECT_EQ(dlg->VolumeIndex(), kMaxVolumeIndex);
  EXPECT_EQ(volumes(), std::vector<int>(kChannelCount, 0));
  PostWindowMessage(dlg.get(), WM_SLIDER_MOVING, kIdVolumeSlider, 20);  // the volume bar: position x 4 percent
  DrainEvents();
  EXPECT_EQ(dlg->VolumeIndex(), 20);
  EXPECT_EQ(volumes(), std::vector<int>(kChannelCount, 80 * 25 - 2500));
  Slider(WM_SKINSLIDER_MOVING, kSliderVolume, 5);
  EXPECT_EQ(volumes(), std::vector<int>(kChannelCount, -500));
}

// Dragging the position slider shows the time under the thumb and seeks
// only when it is let go; the timer leaves the slider alone meanwhile.
TEST_F(PlaybackTest, PositionSliderSeeksOnlyOnRelease) {
  NextShown(NextShown(-1));
  CVxSkinSldButton* slider = dlg->PositionSlider();
  const RecordingSpan span = S().recordings.Spans()[0];
  EXPECT_EQ(slider->GetRangeMin(), span.start);
  const TimeSeconds before = EngGetPlayTime(ctrl, 0);
  ASSERT_LT(before, span.start + 10);

  const QPointF from(slider->ThumbOrigin() + QPoint(2, slider->height() / 2));
  SendMouse(slider, QEvent::MouseButtonPress, from);
  SendMouse(slider, QEvent::MouseMove, {slider->width() * 0.75, from.y()}, Qt::NoButton, Qt::LeftButton);
  DrainEvents();
  const TimeSeconds target = slider->GetPos();
  ASSERT_GT(target, span.start + 20);
  EXPECT_TRUE(dlg->IsSliderDragged());
  EXPECT_EQ(slider->toolTip().toStdString(), FormatCardDateTime(target + S().timeOffset));
  Settle(1500);
  EXPECT_LT(EngGetPlayTime(ctrl, 0), span.start + 15) << "no seek while the thumb is held";
  EXPECT_EQ(slider->GetPos(), target) << "the timer does not move a held thumb";

  SendMouse(slider, QEvent::MouseButtonRelease, {slider->width() * 0.75, from.y()});
  DrainEvents();
  EXPECT_FALSE(dlg->IsSliderDragged());
  EXPECT_TRUE(WaitFor([&] {
    const TimeSeconds t = EngGetPlayTime(ctrl, 0);
    return t >= target - 1 && t <= target + 2;
  }));
  Settle(1500);
  EXPECT_GE(EngGetPlayTime(ctrl, 0), target - 1) << "playing on from the new place";
}

// A recording made after 19 January 2038: card seconds past INT32_MAX all
// the way from the slider's range to the seek a release asks for, and the
// marks on the mark bar.
class LateRecordingTest : public PlayerWindowTest {
 protected:
  void SetUp() override {
    PlayerWindowTest::SetUp();
    zone.emplace("UTC0");
    StreamFixture f;
    f.card.prepared = MakeWall(2047, 3, 1, 9, 0, 0);
    StreamRunSpec spec;
    spec.blocks = BlockRun{0, 1, 1, MakeWall(2047, 3, 2, 17, 30, 0), 1, 2 * 30, 1, 2};
    spec.channels = {{0, 8, 48}};
    spec.sound = false;
    AddStreamRun(spec, &f);
    std::string error;
    ASSERT_TRUE(WriteSdFile(f.card, dir.File("late.sd"), true, &error)) << error;
    Open({"-f", QString::fromStdString(dir.File("late.sd"))});
    ASSERT_TRUE(Playing());
  }
};

TEST_F(LateRecordingTest, PositionSliderSeeksWhereItIsLetGo) {
  CNlpCtrl* ctrl = dlg->Controller();
  CVxSkinSldButton* slider = dlg->PositionSlider();
  const RecordingSpan span = S().recordings.Spans()[0];
  ASSERT_GT(span.start, TimeSeconds(INT32_MAX));
  EXPECT_EQ(slider->GetRangeMin(), span.start);
  EXPECT_EQ(slider->GetRangeMax(), span.end);

  const double y = slider->height() / 2.0;
  SendMouse(slider, QEvent::MouseButtonPress, {2, y});
  SendMouse(slider, QEvent::MouseMove, {slider->width() * 0.75, y}, Qt::NoButton, Qt::LeftButton);
  DrainEvents();
  const TimeSeconds target = slider->GetPos();
  ASSERT_GT(target, span.start + 15);
  EXPECT_EQ(slider->toolTip().toStdString(), FormatCardDateTime(target + S().timeOffset));
  EXPECT_EQ(slider->toolTip().toStdString().substr(0, 10), "2047-03-02");
  SendMouse(slider, QEvent::MouseButtonRelease, {slider->width() * 0.75, y});
  DrainEvents();
  EXPECT_TRUE(WaitFor([&] {
    const TimeSeconds t = EngGetPlayTime(ctrl, 0);
    return t >= target - 1 && t <= target + 2;
  })) << "play time " << EngGetPlayTime(ctrl, 0) << ", target " << target;

  dlg->OnCommand(kIdPause);
  dlg->OnCommand(kIdMarkIn);
  DrainEvents();
  EXPECT_EQ(dlg->MarkBar()->GetThumbValue(0), dlg->Playback().Controls().markIn);
  EXPECT_GT(dlg->MarkBar()->GetThumbValue(0), span.start + 10);
}

// A release of the position slider while paused seeks there and ends
// paused, showing the new place.
TEST_F(PlaybackTest, ReleaseWhilePausedEndsPausedAtTheNewPlace) {
  NextShown(NextShown(-1));
  const RecordingSpan span = S().recordings.Spans()[0];
  Press(kIdPause);
  Settle(300);
  const int held = Number(0);
  const TimeSeconds target = span.start + (span.end - span.start) / 2;
  ASSERT_GT(target, EngGetPlayTime(ctrl, 0) + 5);
  Slider(WM_SKINSLIDER_PRESSED, kSliderPosition, target);
  Slider(WM_SKINSLIDER_RELEASED, kSliderPosition, target);
  EXPECT_TRUE(WaitFor([&] { return Number(0) > held + 100; })) << "the picture of the new place";
  Settle(500);
  EXPECT_TRUE(dlg->Playback().Paused());
  EXPECT_TRUE(EnginePaused(ctrl));
  const TimeSeconds t = EngGetPlayTime(ctrl, 0);
  EXPECT_GE(t, target - 1);
  EXPECT_LE(t, target + 1);
  const int shown = Number(0);
  Settle(500);
  EXPECT_EQ(Number(0), shown) << "held there";
}

// Next and Previous step through the recordings and stop at both ends.
TEST_F(PlaybackTest, NextAndPreviousRecording) {
  const auto& spans = S().recordings.Spans();
  ASSERT_EQ(spans.size(), 3u);
  Press(kIdPrevFile);
  EXPECT_EQ(S().currentRecording, 0) << "nothing before the first";
  Press(kIdNextFile);
  EXPECT_EQ(S().currentRecording, 1);
  EXPECT_EQ(dlg->PositionSlider()->GetRangeMin(), spans[1].start);
  EXPECT_TRUE(Playing());
  Press(kIdNextFile);
  Press(kIdNextFile);
  EXPECT_EQ(S().currentRecording, 2) << "nothing after the last";
  EXPECT_TRUE(WaitFor([&] { return EngGetPlayTime(ctrl, 0) >= spans[2].start; }));
  Press(kIdPrevFile);
  EXPECT_EQ(S().currentRecording, 1);
  // Stop, then Play: the current recording again, not the file's first.
  Press(kIdStop);
  Press(kIdPlay);
  EXPECT_TRUE(Playing());
  EXPECT_EQ(S().currentRecording, 1);
  EXPECT_TRUE(WaitFor([&] {
    const TimeSeconds t = EngGetPlayTime(ctrl, 0);
    return t >= spans[1].start && t <= spans[1].end;
  })) << EngGetPlayTime(ctrl, 0);
}

// The current recording and the position slider's range follow the play:
// into the next recording as play runs on, and into the first after a
// backup file is opened and played with no recording selected. Next and
// Previous then act on the recording playing now.
TEST_F(PlaybackTest, CurrentRecordingAndSliderFollowThePlay) {
  const auto& spans = S().recordings.Spans();
  ASSERT_EQ(spans.size(), 3u);
  auto rangeIs = [&](int i) {
    return dlg->PositionSlider()->GetRangeMin() == spans[std::size_t(i)].start &&
           dlg->PositionSlider()->GetRangeMax() == spans[std::size_t(i)].end;
  };
  auto follows = [&](int i) {
    return WaitFor([&] { return S().currentRecording == i && rangeIs(i); });
  };
  ASSERT_TRUE(follows(0));
  Slider(WM_SKINSLIDER_PRESSED, kSliderSpeed, 8);
  Slider(WM_SKINSLIDER_RELEASED, kSliderSpeed, 8);  // 4x
  ASSERT_TRUE(WaitFor([&] { return EngGetPlayTime(ctrl, 0) > spans[1].start + 1; }, 30000));
  EXPECT_TRUE(follows(1)) << "ran on into the next recording: " << S().currentRecording;
  // The thumb moves on the timer's next tick after the range changed.
  EXPECT_TRUE(WaitFor([&] {
    const std::int64_t thumb = dlg->PositionSlider()->GetPos();
    return thumb >= spans[1].start && thumb <= spans[1].end;
  })) << dlg->PositionSlider()->GetPos() - spans[1].start;
  Press(kIdPrevFile);
  EXPECT_TRUE(follows(0)) << "Previous from the second recording";
  EXPECT_TRUE(WaitFor([&] { return EngGetPlayTime(ctrl, 0) >= spans[0].start; }));

  // Open the file again as Browse does: no recording is selected, Play
  // plays the file from its start.
  ASSERT_TRUE(dlg->Sources().OpenBackupFile(DemoBackupFile()));
  DrainEvents();
  Press(kIdPlay);
  ASSERT_TRUE(Playing());
  EXPECT_TRUE(follows(0)) << "playing the first recording";
  Press(kIdNextFile);
  EXPECT_TRUE(follows(1)) << "Next from the first recording";
  EXPECT_TRUE(WaitFor([&] {
    const TimeSeconds t = EngGetPlayTime(ctrl, 0);
    return t >= spans[1].start && t <= spans[1].end;
  })) << EngGetPlayTime(ctrl, 0);
}

// A snapshot saves every channel's picture into the snapshot folder and
// opens that folder as a folder; playing goes on as it was. A folder that
// cannot be made is reported, and nothing is opened.
TEST_F(PlaybackTest, SnapshotSavesThePicturesAndOpensTheFolder) {
  UrlRecorder desktop;
  ASSERT_TRUE(WaitFor([&] { return Number(0) >= 10; }));
  const QString folder = QString::fromStdString(dir.File("shots"));
  SetSnapshotFolder(folder);
  Press(kIdSnapShot);
  ASSERT_TRUE(WaitFor([&] { return !desktop.opened.isEmpty(); }));
  EXPECT_EQ(desktop.opened.front().toString().toStdString(), QUrl::fromLocalFile(folder).toString().toStdString());
  const QStringList shots = QDir(folder).entryList({"img-*_Ch*.bmp"}, QDir::Files);
  EXPECT_EQ(shots.size(), kChannelCount) << shots.join(' ').toStdString();
  EXPECT_FALSE(dlg->Playback().Paused()) << "playing again after the snapshot";
  EXPECT_EQ(EngineSpeed(ctrl), 1.0);

  Press(kIdPause);
  Press(kIdSnapShot);
  ASSERT_TRUE(WaitFor([&] { return desktop.opened.size() == 2; }));
  EXPECT_TRUE(dlg->Playback().Paused()) << "taken while paused: stays paused";

  WriteFile(dir.File("not-a-folder"), "x");
  SetSnapshotFolder(QString::fromStdString(dir.File("not-a-folder")));
  Press(kIdSnapShot);
  ASSERT_TRUE(WaitFor([&] { return !responder->notices.isEmpty(); }));
  EXPECT_TRUE(responder->notices.front().startsWith("Cannot save the snapshots in"));
  EXPECT_EQ(desktop.opened.size(), 2);
}

// A snapshot shows the speed label of the play it was taken from: none at
// 1x, "2x" at double speed (red text at the lower left of the picture).
TEST_F(PlaybackTest, SnapshotCarriesTheSpeedOfThePlay) {
  UrlRecorder desktop;
  ASSERT_TRUE(WaitFor([&] { return Number(0) >= 10; }));
  auto redInLabel = [&](const QString& folder) {
    const QStringList shots = QDir(folder).entryList({"img-*_Ch1.bmp"}, QDir::Files);
    if (shots.size() != 1) return -1;
    const QImage shot(folder + "/" + shots.front());
    int red = 0;
    for (int y = shot.height() - 48; y < shot.height(); ++y)
      for (int x = 0; x < 240 && x < shot.width(); ++x) {
        const QColor c = shot.pixelColor(x, y);
        red += c.red() > 180 && c.green() < 80 && c.blue() < 80;
      }
    return red;
  };
  const struct {
    int speedIndex;
    bool label;
  } cases[] = {{kNormalSpeedIndex, false}, {kNormalSpeedIndex + 1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.speedIndex);
    Slider(WM_SKINSLIDER_PRESSED, kSliderSpeed, c.speedIndex);
    Slider(WM_SKINSLIDER_RELEASED, kSliderSpeed, c.speedIndex);
    const int last = Number(0);
    NextShown(last);
    NextShown(Number(0));  // a picture drawn at this speed
    const QString folder = QString::fromStdString(dir.File("shots-" + std::to_string(c.speedIndex)));
    SetSnapshotFolder(folder);
    const std::size_t opened = std::size_t(desktop.opened.size());
    Press(kIdSnapShot);
    ASSERT_TRUE(WaitFor([&] { return std::size_t(desktop.opened.size()) > opened; }));
    const int red = redInLabel(folder);
    ASSERT_GE(red, 0) << "channel 1's snapshot";
    if (c.label) EXPECT_GT(red, 20) << "the speed label";
    else EXPECT_EQ(red, 0) << "no speed label at 1x";
    EXPECT_EQ(EngineSpeed(ctrl), kPlayRates[std::size_t(c.speedIndex)]);
  }
}

// Holding a frame-step button repeats the step ever faster, both ways, and
// letting go ends the repeat.
TEST_F(PlaybackTest, HoldingAFrameStepButtonRepeatsFasterAndFaster) {
  ASSERT_TRUE(WaitFor([&] { return Number(0) >= 50; }));
  Press(kIdPause);
  for (int id : {kIdNextFrame, kIdPrevFrame}) {
    SCOPED_TRACE(id);
    CVxSkinButton* button = dlg->SkinButton(id);
    ASSERT_NE(button, nullptr);
    const int before = Number(0);
    QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
    ASSERT_TRUE(WaitFor([&] { return dlg->Playback().StepRepeatRunning(); })) << "the timer sees the hold";
    // 1200, 960 and 768 ms after the timer sees the hold: three steps.
    EXPECT_TRUE(WaitFor([&] { return dlg->Playback().StepRepeatInterval() <= 614; }))
        << "interval " << dlg->Playback().StepRepeatInterval();
    EXPECT_TRUE(dlg->Playback().StepRepeatRunning());
    QTest::mouseRelease(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_TRUE(WaitFor([&] { return !dlg->Playback().StepRepeatRunning(); }));
    // The steps were asked for (the interval says three); the pictures show
    // the direction. A loaded machine may still be decoding the last one
    // back, so the count of pictures is not held to three.
    int moved = 0;
    EXPECT_TRUE(WaitFor([&] {
      moved = (id == kIdNextFrame ? 1 : -1) * (Number(0) - before);
      return moved >= 1;
    }, 15000)) << "pictures stepped: " << moved;
  }
}

// In the four-channel layout the main window's list stays under the
// pictures; after Stop, choosing a layout brings back no old pictures.
TEST_F(PlaybackTest, LayoutsShowOnlyThePicturesOfThePlay) {
  ASSERT_TRUE(WaitFor([&] { return Number(0) >= 0 && Number(1) >= 0; }));
  Press(kIdLayout4);
  const QRect list = dlg->RecordList()->geometry();
  for (QPoint p : {list.topLeft(), list.topRight(), list.bottomLeft(), list.bottomRight(), list.center()}) {
    bool covered = false;
    for (int c = 0; c < kChannelCount; ++c)
      covered = covered || (dlg->ChannelWindow(c)->isVisible() && dlg->ChannelWindow(c)->geometry().contains(p));
    EXPECT_TRUE(covered) << "the list shows at " << p.x() << ", " << p.y();
  }
  Press(kIdStop);
  for (int id : {kIdLayout4, kIdLayout8}) {
    Press(id);
    for (int c = 0; c < kChannelCount; ++c) EXPECT_FALSE(dlg->ChannelWindow(c)->isVisible()) << id << " channel " << c;
  }
}

// The marks take the play time into the range pickers and the mark bar.
TEST_F(PlaybackTest, MarksTakeThePlayTime) {
  ASSERT_TRUE(WaitFor([&] { return EngGetPlayTime(ctrl, 0) > S().recordings.Spans()[0].start; }));
  Press(kIdPause);
  Settle(200);
  // A picture still in hand as the pause begins may move the play time on:
  // the mark is the play time between the reads around the press.
  auto expectMark = [&](int id, bool end) {
    const TimeSeconds before = EngGetPlayTime(ctrl, 0);
    Press(id);
    const TimeSeconds after = EngGetPlayTime(ctrl, 0);
    const TimeSeconds mark = end ? dlg->Playback().Controls().markOut : dlg->Playback().Controls().markIn;
    EXPECT_GE(mark, before) << end;
    EXPECT_LE(mark, after) << end;
    EXPECT_EQ(dlg->DiskDlg()->RangePicker(end), mark + S().timeOffset) << end;
  };
  expectMark(kIdMarkIn, false);
  Press(kIdNextFrame);
  Settle(300);
  expectMark(kIdMarkOut, true);
}

// Play at the end of the last recording plays that recording again from
// its start.
TEST_F(PlaybackTest, PlayAtTheEndPlaysTheRecordingAgain) {
  const auto& spans = S().recordings.Spans();
  Press(kIdNextFile);
  Press(kIdNextFile);
  ASSERT_EQ(S().currentRecording, 2);
  ASSERT_TRUE(WaitFor([&] { return EngGetPlayTime(ctrl, 0) >= spans[2].start; }));
  Slider(WM_SKINSLIDER_PRESSED, kSliderPosition, spans[2].end - 2);
  Slider(WM_SKINSLIDER_RELEASED, kSliderPosition, spans[2].end - 2);
  // The source reads ahead: it has reached the end before the pictures do.
  ASSERT_TRUE(WaitFor([&] { return EngGetPlayTime(ctrl, 0) >= spans[2].end - 1; }, 15000));
  Settle(500);
  Press(kIdPlay);
  EXPECT_TRUE(Playing());
  EXPECT_TRUE(WaitFor([&] {
    const TimeSeconds t = EngGetPlayTime(ctrl, 0);
    return t >= spans[2].start && t < spans[2].start + 10;
  }, 15000)) << "played again from the start: " << EngGetPlayTime(ctrl, 0) - spans[2].start;
  EXPECT_EQ(S().currentRecording, 2);
}
