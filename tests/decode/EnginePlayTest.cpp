// The demo-like recording played end to end: pictures on every channel in
// the fixture's count and order, forward, fast, backward and by steps, the
// channels in step with each other, the overlay where it belongs.

#include "tests/support/PlaybackFixture.h"
#include "tests/support/PlaybackHarness.h"

namespace {
// The picture channel c showed last at or before `tick` (-1: none yet).
int ShownAt(const std::vector<CHeadlessSurface::Record>& records, Tick tick) {
  int shown = -1;
  for (const auto& r : records) {
    if (tick.IsBefore(r.tickMs)) break;
    shown = r.probe;
  }
  return shown;
}

int InkCount(const QImage& image, QRect area, bool (*ink)(QRgb)) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) n += ink(image.pixel(x, y));
  return n;
}
}  // namespace

TEST(Playback, EveryChannelShowsEveryPictureInOrderAndInStep) {
  Playback play(EightChannelTrip());
  ASSERT_TRUE(play.Play(1.0));
  ASSERT_TRUE(play.WaitForEnd());
  for (int c = 0; c < 8; ++c) ASSERT_TRUE(play.WaitForPictures(c, int(play.Written(c).size()))) << "channel " << c;
  play.Settle();
  for (int c = 0; c < 8; ++c) EXPECT_EQ(play.Shown(c), play.Written(c)) << "channel " << c;
  // Once the pacing has settled (the first second), when channel 0 shows a
  // picture every other channel shows the same one or a neighbour; a busy
  // machine may delay a thread's present now and then, never for long.
  const auto master = play.Surface(0).Records();
  for (int c = 1; c < 8; ++c) {
    const auto other = play.Surface(c).Records();
    int worst = 0, near = 0, samples = 0;
    for (std::size_t i = 25; i < master.size(); ++i, ++samples) {
      const int off = std::abs(ShownAt(other, master[i].tickMs) - master[i].probe);
      worst = std::max(worst, off);
      near += off <= 1;
    }
    EXPECT_GE(near * 10, samples * 9) << "channel " << c << " strays from channel 0";
    EXPECT_LE(worst, 4) << "channel " << c;
  }
  EXPECT_EQ(play.Messages().Count(WM_VIDEO_SIZE_CHANGED, 3), 1);
  EXPECT_GT(play.Messages().Count(WM_TRAILER_READY), 0);
}

TEST(Playback, FastPlayShowsTheKeyPicturesOnly) {
  Playback play(EightChannelTrip());
  ASSERT_TRUE(play.Play(8.0));
  ASSERT_TRUE(play.WaitForEnd());
  ASSERT_TRUE(play.WaitForPictures(0, int(play.Written(0, true).size())));
  play.Settle();
  for (int c = 0; c < 8; ++c) EXPECT_EQ(play.Shown(c), play.Written(c, true)) << "channel " << c;
}

TEST(Playback, BackwardShowsPicturesLastFirst) {
  // Long enough that the source still reads when play turns round.
  Playback play(LongSingleChannelTrip());
  ASSERT_TRUE(play.Play(1.0));
  ASSERT_TRUE(play.WaitForPictures(0, 110));  // past the fourth second
  EngSetSpeed(play.Ctrl(), -1.0);
  const std::size_t turn = play.Shown(0).size();
  ASSERT_TRUE(play.WaitForEnd());
  play.Settle();
  const std::vector<int> shown = play.Shown(0);
  // After the turn: one picture back each time, whole groups of 25.
  std::vector<int> back(shown.begin() + long(turn), shown.end());
  while (!back.empty() && back.front() >= shown[turn - 1] - 1 && back.size() > 1 && back[1] > back[0])
    back.erase(back.begin());  // pictures of the old direction still under way
  ASSERT_GE(back.size(), 50u);
  for (std::size_t i = 1; i < back.size(); ++i) EXPECT_EQ(back[i], back[i - 1] - 1) << "at " << i;
  EXPECT_EQ(back.back(), 0) << "down to the recording's first picture, its first group too";
}

TEST(Playback, TurningBackAndSeekingShowsEveryChannelsPicturesLastFirst) {
  Playback play(EightChannelTrip());
  ASSERT_TRUE(play.Play(1.0));
  ASSERT_TRUE(play.WaitForPictures(7, 1));
  // Backward, and at once to the end: the position slider moved just after
  // the turn. Pictures of the old place still under way must not hold back
  // the new place's.
  EngSetSpeed(play.Ctrl(), -1.0);
  EngSeek(play.Ctrl(), play.Entries().front()->End());
  // The length of the run of pictures, each one before the last, that ends
  // with the one shown now.
  auto backRun = [&](int c) {
    const std::vector<int> shown = play.Shown(c);
    std::size_t n = shown.empty() ? 0 : 1;
    while (n < shown.size() && shown[shown.size() - n - 1] == shown[shown.size() - n] + 1) ++n;
    return shown.empty() || shown.back() != 0 ? 0 : n;
  };
  for (int c = 0; c < 8; ++c) {
    for (int i = 0; i < 600 && backRun(c) < 100; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_GE(backRun(c), 100u) << "channel " << c << " from near the end down to its first picture";
  }
}

TEST(Playback, ASeekAfterTheEndOfTheDataPlaysOnFromTheTarget) {
  Playback play(EightChannelTrip());
  ASSERT_TRUE(play.Play(8.0));
  ASSERT_TRUE(play.WaitForEnd());
  play.Settle();
  std::vector<std::size_t> before;
  for (int c = 0; c < 8; ++c) before.push_back(play.Shown(c).size());

  EngSetSpeed(play.Ctrl(), 1.0);
  EngSeek(play.Ctrl(), play.Entries().front()->Start());
  for (int c = 0; c < 8; ++c) {
    std::vector<int> shown;
    for (int i = 0; i < 1000 && shown.size() < before[std::size_t(c)] + 10; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      shown = play.Shown(c);
    }
    ASSERT_GE(shown.size(), before[std::size_t(c)] + 10) << "channel " << c << ": nothing new after the seek";
    EXPECT_EQ(shown[before[std::size_t(c)]], play.Written(c).front()) << "channel " << c << ": from its first picture";
  }
  // The walk goes on to the end again and says so once more.
  EngSetSpeed(play.Ctrl(), 8.0);
  ASSERT_TRUE(play.Messages().WaitFor(WM_DATA_END, 2, 20000));
  EXPECT_EQ(play.Messages().Count(WM_DATA_END, -1), 2);
  EXPECT_EQ(play.Messages().Count(WM_DATA_END), 2) << "no channel's end: no read failed";
}

TEST(Playback, AStepShowsTheNextPictureOnEveryChannelAndPauses) {
  Playback play(EightChannelTrip());
  ASSERT_TRUE(play.Play(1.0));
  ASSERT_TRUE(play.WaitForPictures(7, 30));
  EngPause(play.Ctrl(), true);
  play.SettleAll();
  std::vector<std::vector<int>> before;
  for (int c = 0; c < 8; ++c) before.push_back(play.Shown(c));
  for (int step = 1; step <= 3; ++step) {
    EngSetSpeed(play.Ctrl(), 1.1);
    EngPause(play.Ctrl(), false);
    for (int c = 0; c < 8; ++c) ASSERT_TRUE(play.WaitForPictures(c, int(before[std::size_t(c)].size()) + step));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(play.Ctrl()->m_pause.load()) << "a step leaves the engine paused";
  }
  for (int c = 0; c < 8; ++c) {
    const std::vector<int> after = play.Shown(c);
    ASSERT_EQ(after.size(), before[std::size_t(c)].size() + 3) << "channel " << c << ": one picture a step";
    EXPECT_EQ(after.back(), before[std::size_t(c)].back() + 3) << "channel " << c;
  }
}

TEST(Playback, OverlayIsDrawnWhereItBelongs) {
  Playback play(EightChannelTrip());
  EngSetInfoOsd(play.Ctrl(), true, 0x00FFFFFF);                      // white, from (10, 60)
  EngSetObdOsdFont(play.Ctrl(), 10, -20, 0x0000FF00, 14, "DejaVu Sans");  // green, upwards from y 220
  ASSERT_TRUE(play.Play(2.0));
  ASSERT_TRUE(play.WaitForPictures(2, 3));
  const QImage picture = play.Surface(2).Latest().image;
  ASSERT_FALSE(picture.isNull());
  const auto white = [](QRgb p) { return qRed(p) > 230 && qGreen(p) > 230 && qBlue(p) > 230; };
  const auto green = [](QRgb p) { return qGreen(p) > 180 && qRed(p) < 90 && qBlue(p) < 90; };
  const auto red = [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 70 && qBlue(p) < 70; };
  // The picture itself has no pure green or red; its bars are grey.
  EXPECT_GT(InkCount(picture, QRect(10, 60, 200, 4 * 24), white), 100) << "information block";
  EXPECT_GT(InkCount(picture, QRect(10, 100, 220, 140), green), 100) << "vehicle block";
  EXPECT_EQ(InkCount(picture, QRect(240, 0, 80, 100), green), 0);
  EXPECT_GT(InkCount(picture, QRect(30, 202, 40, 30), red), 20) << "speed label 2x at (30, 202)";
}
