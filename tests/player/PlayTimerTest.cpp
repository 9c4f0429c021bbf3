// The one-second timer, the sliders' messages and opening a recording of the
// list, on a real engine controller that is not playing: a seek target
// stands for the play time, a clock of the test's own stands for the tick
// count.

#include <gtest/gtest.h>

#include "config/core/CardSettings.h"
#include "player/core/AppConfig.h"
#include "player/core/PlaybackControl.h"
#include "tests/player/RecordingUi.h"
#include "tests/support/TempDir.h"
#include "tools/fixture/CardFixture.h"
#include "tools/fixture/Scenarios.h"

namespace {

class PlayTimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(WriteSdFile(ScenarioCard("equal"), dir.File("t.sd"), false, &error)) << error;
    s.ctrl = EngCreate();
    EngOpenSource(s.ctrl, dir.File("t.sd"));
    s.recordings.Build(s.Walker(), 0, "", false);
    ASSERT_FALSE(s.recordings.Spans().empty());
    play.SetClock([this] { return now; });
  }
  void TearDown() override { EngDestroy(s.ctrl); }
  void At(TimeSeconds t) { EngSeek(s.ctrl, t); }
  void Tick(std::int64_t ms = 1000) {
    now += ms;
    play.OnTimer(1, false);
  }

  TempDir dir;
  // In summer there: the times shown are the card's fields all the same.
  ScopedTimeZone tz{"CET-1CEST,M3.5.0,M10.5.0/3"};
  PlayerSession s;
  RecordingUi ui;
  PlaybackControl play{s, ui};
  std::int64_t now = 1'000'000;
};

}  // namespace

// The slider follows the play time once a second, stretches past the
// recording's end, and holds off after a selection (300 ms) and a seek
// (600 ms); with no current recording or during a backup it stays.
TEST_F(PlayTimerTest, PositionFollowsThePlayTimeWithHoldOffs) {
  const RecordingSpan span = s.recordings.Spans()[0];
  At(span.start + 1);
  Tick();
  EXPECT_EQ(play.Controls().position, 0) << "no current recording: the slider stays";

  ASSERT_TRUE(play.SelectRecording(0, true));
  EXPECT_EQ(play.Controls().positionMin, span.start);
  EXPECT_EQ(play.Controls().positionMax, span.end);
  EXPECT_FALSE(play.SelectRecording(0, true)) << "already current";
  Tick(299);
  EXPECT_EQ(play.Controls().position, 0) << "held off after the selection";
  Tick(1);
  EXPECT_EQ(play.Controls().position, span.start + 1);
  EXPECT_EQ(play.Controls().positionTooltip, "2026-05-14 08:00:01") << "the card's time as recorded";

  At(span.end + 30);
  Tick();
  EXPECT_EQ(play.Controls().positionMax, span.end + 30) << "stretched to the play time";
  At(span.start - 10);
  Tick();
  EXPECT_EQ(play.Controls().position, span.start - 10) << "not clamped by the timer";
  EXPECT_EQ(play.Controls().positionMin, span.start);

  s.backupBusy = true;
  At(span.start + 2);
  Tick();
  EXPECT_EQ(play.Controls().position, span.start - 10) << "a backup runs: the slider stays";
  s.backupBusy = false;

  // Released at a place: seek there, then 600 ms without the timer.
  play.OnSliderPressed(kSliderPosition);
  At(span.start + 3);
  Tick();
  EXPECT_EQ(play.Controls().position, span.start - 10) << "dragging: the timer leaves the slider";
  play.OnSliderMoving(kSliderPosition, span.start + 2);
  EXPECT_EQ(play.Controls().positionTooltip, "2026-05-14 08:00:02");
  play.OnSliderReleased(kSliderPosition, span.end + 500);
  EXPECT_EQ(EngGetPlayTime(s.ctrl, 0), span.end + 30) << "clamped into the slider's range";
  EXPECT_EQ(ui.telemetry, 1);
  At(span.start + 7);
  Tick(599);
  EXPECT_EQ(play.Controls().position, span.end + 30);
  Tick(1);
  EXPECT_EQ(play.Controls().position, span.start + 7);
}

// The calendar follows once a minute of play time, at once after any slider
// release, and not after the user picked a day until a minute is clicked.
TEST_F(PlayTimerTest, CalendarFollowsOncePerMinute) {
  const TimeSeconds t0 = (s.recordings.Spans()[0].start / 60) * 60;
  ASSERT_TRUE(play.SelectRecording(0, false));
  ui.followed.clear();
  for (TimeSeconds t : {t0 + 10, t0 + 20, t0 + 70, t0 + 75}) {
    At(t);
    Tick();
  }
  EXPECT_EQ(ui.followed, (std::vector<TimeSeconds>{t0 + 10, t0 + 70}));
  play.SuspendFollow(true);
  At(t0 + 130);
  Tick();
  EXPECT_EQ(ui.followed.size(), 2u) << "suspended by a pick on the calendar";
  play.OnSliderReleased(kSliderSpeed, kNormalSpeedIndex);
  At(t0 + 131);
  Tick();
  EXPECT_EQ(ui.followed.back(), t0 + 131) << "a release forces it";
}

// Holding a frame-step button: the timer starts the repeat once; steps come
// 1200 ms after, then faster; letting go ends it.
TEST_F(PlayTimerTest, HeldStepButtonRepeatsFasterAndFaster) {
  play.OnTimer(1, true);
  play.OnTimer(1, true);
  EXPECT_EQ(ui.stepRepeats, 1);
  ASSERT_TRUE(play.StepRepeatRunning());
  std::vector<std::int64_t> stepsAt;
  const std::int64_t start = now;
  for (int i = 0; i < 1000 && stepsAt.size() < 5; ++i) {
    const int before = play.StepRepeatInterval();
    now += 10;
    ASSERT_TRUE(play.StepRepeatTick(false, true));
    if (play.StepRepeatInterval() != before) stepsAt.push_back(now - start);
  }
  // Each step waits more than the interval before it: 1200, 960, 768, 614, 491 ms.
  EXPECT_EQ(stepsAt, (std::vector<std::int64_t>{1210, 2180, 2950, 3570, 4070}));
  EXPECT_TRUE(play.Paused());
  EXPECT_FALSE(play.StepRepeatTick(false, false));
  EXPECT_FALSE(play.StepRepeatRunning());
}

// Speed and volume from the sliders, and the snapshot's pause deferred, not slept.
TEST_F(PlayTimerTest, SlidersSetSpeedAndVolume) {
  play.OnSliderMoving(kSliderSpeed, 9);
  EXPECT_EQ(play.SpeedIndex(), kNormalSpeedIndex) << "moving does not change the speed";
  play.OnSliderReleased(kSliderSpeed, 9);
  EXPECT_EQ(play.SpeedIndex(), 9);
  play.OnSliderReleased(kSliderSpeed, -3);
  EXPECT_EQ(play.SpeedIndex(), 0);
  play.OnVolumeSliderMoving(30);
  EXPECT_EQ(play.VolumeIndex(), kMaxVolumeIndex);
  play.OnSliderReleased(kSliderVolumePercent, 150);
  EXPECT_EQ(play.Controls().volumePercent, 100);
  play.Snapshot();
  ASSERT_EQ(ui.deferred.size(), 1u);
  EXPECT_EQ(ui.deferred.front().first, 93);
  EXPECT_TRUE(play.Paused()) << "paused for the snapshot";
  ui.deferred.front().second();
  EXPECT_FALSE(play.Paused()) << "playing again, at its speed";
  EXPECT_EQ(play.SpeedIndex(), 0);

  play.BackwardPlay();
  play.Snapshot();
  ASSERT_EQ(ui.deferred.size(), 2u);
  ui.deferred.back().second();
  EXPECT_FALSE(play.Paused());
  EXPECT_EQ(play.SpeedIndex(), -1) << "taken while playing backwards: backwards again";
}

// The volume bars show a silent volume as silent, by whichever control it
// was set: the Min button down to index 10, the percent slider at 0, the
// skinned slider at its last step.
TEST_F(PlayTimerTest, TheVolumeBarsShowSilence) {
  for (int i = kMaxVolumeIndex; i > 11; --i) play.VolumeDown();
  EXPECT_FALSE(play.Controls().volumeSilent) << "index 11";
  play.VolumeDown();
  EXPECT_EQ(play.Controls().volumeSlider, 10);
  EXPECT_TRUE(play.Controls().volumeSilent) << "index 10";
  play.VolumeUp();
  EXPECT_FALSE(play.Controls().volumeSilent);
  const struct {
    int kind, value;
    bool silent;
  } releases[] = {{kSliderVolumePercent, 0, true},  {kSliderVolumePercent, 1, false},
                  {kSliderVolume, 27, true},        {kSliderVolume, 26, false}};
  for (const auto& r : releases) {
    play.OnSliderReleased(r.kind, r.value);
    EXPECT_EQ(play.Controls().volumeSilent, r.silent) << r.kind << " at " << r.value;
  }
}

// The engine read another source's index since the list was built: opening a
// row plays nothing of the new source, lists the new source and says so.
TEST_F(PlayTimerTest, AStaleListEntryIsReadAgainNotPlayed) {
  CardFixture other = ScenarioCard("equal");
  other.blocks = MakeBlocks({0, 1, 1, MakeWall(2026, 6, 2, 18, 0, 0), 2, 16, 2, 4});
  std::string error;
  ASSERT_TRUE(WriteSdFile(other, dir.File("other.sd"), false, &error)) << error;
  ASSERT_TRUE(play.SelectRecording(0, false));
  const TimeSeconds oldStart = s.recordings.Spans()[0].start;
  EngOpenSource(s.ctrl, dir.File("other.sd"));
  ASSERT_NE(EngReadIndex(s.ctrl), nullptr);

  EXPECT_FALSE(play.OpenRecording(0));
  EXPECT_FALSE(play.Playing());
  EXPECT_EQ(EngGetStartEntry(s.ctrl), nullptr) << "nothing handed to the engine";
  EXPECT_EQ(ui.messages, (std::vector<std::string>{"The recording list was out of date and has been read again."}));
  EXPECT_EQ(ui.recordingsChanged, 1);
  EXPECT_EQ(s.currentRecording, -1);
  ASSERT_EQ(s.recordings.Spans().size(), 1u);
  EXPECT_EQ(s.recordings.Spans()[0].start - oldStart, MakeWall(2026, 6, 2, 18, 0, 0) - MakeWall(2026, 5, 14, 8, 0, 0));
  EXPECT_TRUE(ResolveEntry(s.Walker(), s.recordings.Spans()[0].first)) << "the new list resolves";
}
