// Playing through the flat interface with headless picture surfaces and
// null sound sinks: the messages of a whole play, and the controls while
// playing (pause, snapshots, seek, speed, direction, steps, volume).

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <filesystem>
#include <functional>

#include "engine/audio/AudioCtx.h"
#include "engine/decode/VideoCtx.h"
#include "engine/present/HeadlessSurface.h"
#include "engine/storage/CardLayout.h"
#include "platform/DiskRegistry.h"
#include "tests/support/EngineDriver.h"
#include "tests/support/H264Stream.h"
#include "tests/support/PollUntil.h"
#include "tests/support/TempDir.h"
#include "tools/fixture/Scenarios.h"
#include "tools/fixture/StreamFixture.h"

namespace fs = std::filesystem;

namespace {
void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// An engine whose channels show their pictures on headless surfaces that
// read each picture's number, with sound into null sinks.
struct Player : Engine {
  std::vector<std::unique_ptr<CHeadlessSurface>> surfaces;

  // Channel 0's surface reads its pictures with `probe0`.
  explicit Player(CHeadlessSurface::Probe probe0 = &ReadFrameNumber) {
    EXPECT_TRUE(ctrl->CreateChannels());
    for (int c = 0; c < kChannelCount; ++c) {
      surfaces.push_back(std::make_unique<CHeadlessSurface>(c == 0 ? probe0 : &ReadFrameNumber));
      EngSetChannelWindow(ctrl, surfaces.back().get(), c);
      ctrl->AudioThread(c)->SetSinkKind(AudioSinkKind::Null);
    }
  }
  ~Player() { EngStop(ctrl); }

  int Shown(int c) const { return surfaces[std::size_t(c)]->PresentCount(); }
  std::vector<int> Numbers(int c) const {
    std::vector<int> n;
    for (const auto& r : surfaces[std::size_t(c)]->Records()) n.push_back(r.probe);
    return n;
  }
  int LastNumber(int c) const {
    const auto n = Numbers(c);
    return n.empty() ? -1 : n.back();
  }
  // Until channel 0 has shown, after its first `from` pictures, one within
  // 60 of `number`.
  bool WaitForNumberNear(int number, std::size_t from) const {
    return PollUntil([&] {
      const auto n = Numbers(0);
      return std::any_of(n.begin() + long(std::min(from, n.size())), n.end(),
                         [&](int k) { return std::abs(k - number) < 60; });
    });
  }
};

// Two channels for 80 seconds in two blocks, channel 1 taking nine chunks to
// channel 0's one. With channel 0's packets not taken, the source fills
// channel 1's queue long before channel 0's and waits there, where a seek
// reaches it; on a queue nobody takes from it would wait for good.
const std::string& BusySecondChannelFile() {
  static TempDir dir;
  static const std::string path = [] {
    StreamFixture f;
    f.card.prepared = MakeWall(2026, 5, 1, 9, 30, 0);
    StreamRunSpec spec;
    spec.blocks = BlockRun{0, 1, 1, MakeWall(2026, 5, 14, 9, 0, 0), 2, 800, 2, 20};
    spec.channels = {{0, 8, 48}, {1, 8, 48}};
    spec.turns = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    AddStreamRun(spec, &f);
    std::string error;
    if (!WriteSdFile(f.card, dir.File("busy.sd"), true, &error)) ADD_FAILURE() << error;
    return dir.File("busy.sd");
  }();
  return path;
}

int PictureCount(const FixtureChannel& ch) {
  int pictures = 0, last = -1;
  for (const FixtureRecord& r : ch.records)
    if (r.IsSlice() && r.picture != last) ++pictures, last = r.picture;
  return pictures;
}

}  // namespace

TEST(Play, TurningRoundSeeksPastThePicturesShownAndTheTickFollowsTheDirection) {
  Engine e;
  CNlpCtrl& c = *e.ctrl;
  struct Step {
    double speed;
    TimeSeconds shown0, shown3;  // picture times of channels 0 and 3 (0: none shown)
    TimeSeconds seek;            // the target afterwards (cleared before each step)
    TimeSeconds clock;           // the media clock after a 2 s tick
  };
  // Backward the walk starts after the latest picture shown, forward a
  // second before the earliest, so every channel meets its neighbour.
  const Step steps[] = {
      {-1.0, 1000, 0, 1001, 998}, {-4.0, 1000, 0, 0, 996}, {0.5, 1200, 0, 1199, 998}, {2.0, 1200, 0, 0, 1000},
      {-1.1, 1000, 1001, 1002, 998}, {1.1, 1000, 1001, 999, 1000},
      {-1.1, 0, 0, 0, 998},  // no picture shown yet: nothing to turn round at
  };
  c.m_mediaClock = CardSeconds(1000);
  for (const Step& s : steps) {
    c.m_seekTarget = CardSeconds();
    c.m_counters[0].pictureTime = CardSeconds(s.shown0);
    c.m_counters[3].pictureTime = CardSeconds(s.shown3);
    EngSetSpeed(e.ctrl, s.speed);
    EXPECT_EQ(c.m_seekTarget.load().Count(), s.seek) << s.speed;
    c.m_counters[3].bytes = 16384;
    EngTimerTick(e.ctrl, 2);
    EXPECT_EQ(c.m_mediaClock.load().Count(), s.clock) << s.speed;
    EXPECT_EQ(c.m_counters[3].lastSecondBytes.load(), 16384);
    EXPECT_EQ(c.m_counters[3].bytes.load(), 0);
  }
  EngSeek(e.ctrl, 1234);
  EXPECT_EQ(EngGetPlayTime(e.ctrl, 5), 1234) << "a pending seek is the play time of every channel";
  EXPECT_EQ(EngGetPlayTime(e.ctrl, 8), 0) << "no such channel";
}

TEST(Play, ARecordingPlaysToItsEndWithTheEnginesMessages) {
  TempDir dir;
  const StreamFixture f = SmallStreamFixture(3);
  const std::string path = WriteBackupFile(f.card, dir, "short.sd");
  Player p;
  for (int c = 0; c < kChannelCount; ++c) EXPECT_TRUE(EngIsChannelBlank(p.ctrl, c)) << "before the first play";
  const auto blocks = p.Open(path);
  ASSERT_EQ(blocks.size(), 1u);
  ASSERT_TRUE(EngPlay(p.ctrl, blocks[0], 0)) << EngGetLastError(p.ctrl);
  ASSERT_TRUE(EngPlay(p.ctrl, blocks[0], 0)) << "a second play succeeds and changes nothing";
  EXPECT_EQ(EngGetStartEntry(p.ctrl), blocks[0]);
  ASSERT_TRUE(p.WaitForEnd());

  const int pictures = PictureCount(f.channels[0]);
  ASSERT_TRUE(PollUntil([&] { return p.Shown(0) >= pictures; })) << p.Shown(0) << " of " << pictures;
  Sleep(100);
  const auto numbers = p.Numbers(0);
  ASSERT_EQ(int(numbers.size()), pictures) << "every picture once";
  for (std::size_t i = 1; i < numbers.size(); ++i) ASSERT_EQ(numbers[i], numbers[i - 1] + 1) << "in order";

  EXPECT_EQ(p.messages.Count(WM_VIDEO_SIZE_CHANGED, 0), 1);
  EXPECT_EQ(p.messages.Count(WM_VIDEO_SIZE_CHANGED), 1) << "only the channel with pictures";
  EXPECT_EQ(p.messages.Count(WM_TRAILER_READY), 6) << "every trailer below double speed";
  EXPECT_EQ(p.messages.Count(WM_DATA_END, -1), 1);
  EXPECT_EQ(EngGetVideoWidth(p.ctrl, 0), 320);
  EXPECT_EQ(EngGetVideoHeight(p.ctrl, 0), 240);
  EXPECT_FALSE(EngIsChannelBlank(p.ctrl, 0));
  EXPECT_TRUE(EngIsChannelBlank(p.ctrl, 1));
  ChunkTrailer last;
  EXPECT_TRUE(EngGetLastTrailer(p.ctrl, &last));
  EXPECT_EQ(EngGetPlayTime(p.ctrl, 0), blocks[0]->End());

  EngStop(p.ctrl);
  EXPECT_FALSE(p.ctrl->m_playing.load());
  EXPECT_FALSE(p.ctrl->VideoThread(0)->IsStarted());
  EXPECT_FALSE(EngGetLastTrailer(p.ctrl, &last)) << "no trailer without a run";
  EXPECT_FALSE(EngGetLastTrailer(nullptr, &last));
}

TEST(Play, ASeekReachesItsTargetOnACardRecordedAfter2038) {
  // Card years run to 2055: times past 2^31 seconds.
  StreamFixture f;
  f.card.blockCount = 8;
  f.card.prepared = MakeWall(2047, 3, 1, 9, 0, 0);
  StreamRunSpec spec;
  spec.blocks = BlockRun{0, 1, 1, MakeWall(2047, 3, 2, 17, 30, 0), 1, 2 * 20, 1, 2};
  spec.channels = {{0, 8, 48}};
  AddStreamRun(spec, &f);
  TempDir dir;
  Player p;
  const auto blocks = p.Open(WriteBackupFile(f.card, dir, "late.sd"));
  ASSERT_EQ(blocks.size(), 1u);
  const TimeSeconds start = blocks[0]->Start();
  ASSERT_GT(start, TimeSeconds(INT32_MAX));
  ASSERT_TRUE(EngPlay(p.ctrl, blocks[0], 0));
  ASSERT_TRUE(PollUntil([&] { return p.Shown(0) >= 5; }));

  const TimeSeconds target = start + 12;
  EngSeek(p.ctrl, target);
  EXPECT_EQ(EngGetPlayTime(p.ctrl, 0), target) << "pending, the target as given";
  const std::size_t before = p.Numbers(0).size();
  // The first picture of the target second is picture 300 (25 a second).
  ASSERT_TRUE(PollUntil([&] {
    const auto n = p.Numbers(0);
    return std::any_of(n.begin() + long(before), n.end(), [](int k) { return k >= 300 && k < 325; });
  })) << "the pictures after the seek begin at " << p.LastNumber(0);
  EXPECT_EQ(p.ctrl->m_seekTarget.load().Count(), 0) << "reached";
  EXPECT_GE(EngGetPlayTime(p.ctrl, 0), target);
}

TEST(Play, TheDemoPlaysFastToItsEndOnEveryChannel) {
  Player p;
  const auto blocks = p.Open(DemoBackupFile());
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_EQ(EngReadIndex(p.ctrl), blocks[0]) << "a source already read gives its first entry again";
  EngSetSpeed(p.ctrl, 32.0);
  const auto t0 = std::chrono::steady_clock::now();
  ASSERT_TRUE(EngPlay(p.ctrl, blocks[0], 0));
  ASSERT_TRUE(p.WaitForEnd(60000));
  std::printf("demo at 32x: %.1f s\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  for (int c = 0; c < kChannelCount; ++c) {
    EXPECT_EQ(p.messages.Count(WM_VIDEO_SIZE_CHANGED, c), 1) << c;
    EXPECT_GT(p.Shown(c), 0) << c;
    EXPECT_FALSE(EngIsChannelBlank(p.ctrl, c)) << c;
  }
  EXPECT_EQ(EngGetVideoWidth(p.ctrl, 0), 1280);
  EXPECT_EQ(EngGetVideoHeight(p.ctrl, 7), 144);
  EXPECT_EQ(p.messages.Count(WM_DATA_END, -1), 1);
}

TEST(Play, PauseSnapshotsSeekSpeedDirectionStepsAndVolume) {
  TempDir dir;
  Player p;
  const auto blocks = p.Open(DemoBackupFile());
  ASSERT_GE(blocks.size(), 2u);
  const TimeSeconds start = blocks[0]->Start();
  ASSERT_TRUE(EngPlay(p.ctrl, blocks[0], 0));
  ASSERT_TRUE(PollUntil([&] {
    for (int c = 0; c < kChannelCount; ++c)
      if (p.Shown(c) < 5) return false;
    return true;
  })) << "every channel shows pictures";

  // Volume in hundredths of a decibel; below -2699 is silence.
  EngSetVolume(p.ctrl, -2700, 0);
  EXPECT_EQ(p.ctrl->AudioThread(0)->Sink()->Volume(), audio::kVolumeSilent);
  EngSetVolume(p.ctrl, -2699, 0);
  EXPECT_EQ(p.ctrl->AudioThread(0)->Sink()->Volume(), -2699);

  // Paused, nothing moves but the picture in hand and the one being
  // decoded; snapshots take what each channel shows.
  const int paused = p.Shown(0);
  EngPause(p.ctrl, true);
  Sleep(600);
  EXPECT_LE(p.Shown(0), paused + 2) << "no pictures while paused";
  const std::string prefix = dir.File("Snapshot/img-2026-05-14-08-12-05_Ch");
  ASSERT_EQ(EngSnapshot(p.ctrl, 0, 0, 255, prefix), 1) << EngGetLastError(p.ctrl);
  for (int c = 1; c <= 8; ++c) EXPECT_TRUE(fs::exists(prefix + std::to_string(c) + ".bmp")) << c;
  ASSERT_EQ(EngSnapshotWithCaptions(p.ctrl, 0, 0, 255, dir.File("cap_Ch"), "N22.5", "E114.0", "30 Km/h"), 1);
  const QImage plain(QString::fromStdString(prefix + "1.bmp"));
  const QImage captioned(QString::fromStdString(dir.File("cap_Ch1.bmp")));
  ASSERT_EQ(plain.size(), QSize(1280, 720));
  EXPECT_EQ(plain.copy(0, 0, 1280, 600), captioned.copy(0, 0, 1280, 600)) << "the same picture";
  EXPECT_NE(plain, captioned) << "with its captions at the bottom";
  EXPECT_EQ(EngSnapshot(p.ctrl, 0, 0, 255, ""), 0);
  // A file that cannot be written is told, and the other channels' are saved.
  fs::create_directory(dir.File("blocked_Ch3.bmp"));
  EXPECT_EQ(EngSnapshot(p.ctrl, 0, 0, 255, dir.File("blocked_Ch")), 0);
  EXPECT_NE(EngGetLastError(p.ctrl).find("blocked_Ch3.bmp"), std::string::npos) << EngGetLastError(p.ctrl);
  for (int c : {1, 2, 4, 5, 6, 7, 8}) EXPECT_TRUE(fs::exists(dir.File("blocked_Ch" + std::to_string(c) + ".bmp"))) << c;

  EngPause(p.ctrl, false);
  ASSERT_TRUE(PollUntil([&] { return p.Shown(0) > paused + 10; }));
  EngTimerTick(p.ctrl, 1);
  EXPECT_GT(p.ctrl->m_counters[0].lastSecondBytes.load(), 0);

  // A seek: the play time is the target until the source has reached it.
  const TimeSeconds target = start + 60;
  const std::size_t beforeSeek = p.Numbers(0).size();
  EngSeek(p.ctrl, target);
  EXPECT_EQ(EngGetPlayTime(p.ctrl, 0), target);
  ASSERT_TRUE(p.WaitForNumberNear(60 * 25, beforeSeek)) << p.LastNumber(0);

  // Fast: key pictures only (a group is 25 pictures). Once one key picture
  // follows another, every packet after them was taken at the new speed.
  const std::size_t beforeFast = p.Numbers(0).size();
  EngSetSpeed(p.ctrl, 4.0);
  std::size_t fastFrom = 0;
  ASSERT_TRUE(PollUntil([&] {
    const auto n = p.Numbers(0);
    for (std::size_t i = std::max<std::size_t>(beforeFast, 1); i < n.size() && !fastFrom; ++i)
      if (n[i - 1] % 25 == 0 && n[i] == n[i - 1] + 25) fastFrom = i;
    return fastFrom && n.size() >= fastFrom + 4;
  })) << "a whole group skipped; from " << p.LastNumber(0);
  const auto fast = p.Numbers(0);
  for (std::size_t i = fastFrom; i < fast.size(); ++i) EXPECT_EQ(fast[i] % 25, 0) << fast[i];

  // Backward: the source turns round just after the pictures shown.
  EngSetSpeed(p.ctrl, 1.0);
  Sleep(500);
  // The channels keep playing while the speed changes, so the turn lies
  // just after the latest picture shown somewhere between the two reads.
  const auto latestShown = [&] {
    TimeSeconds latest = 0;
    for (const auto& c : p.ctrl->m_counters) latest = std::max(latest, c.pictureTime.load().Count());
    return latest;
  };
  const TimeSeconds shownBefore = latestShown();
  const std::size_t turnFrom = p.Numbers(0).size();
  EngSetSpeed(p.ctrl, -1.0);
  const TimeSeconds turn = p.ctrl->m_seekTarget.load().Count();
  const TimeSeconds shownAfter = latestShown();
  EXPECT_TRUE(turn == 0 || (turn > shownBefore && turn <= shownAfter + 1))
      << "pending, the seek is to just after the pictures shown: " << turn << " vs " << shownBefore << ".." << shownAfter;
  // From the first picture below the one before it, play keeps going back.
  std::size_t backFrom = 0;
  ASSERT_TRUE(PollUntil([&] {
    const auto n = p.Numbers(0);
    for (std::size_t i = std::max<std::size_t>(turnFrom, 1); i < n.size() && !backFrom; ++i)
      if (n[i] < n[i - 1]) backFrom = i;
    return backFrom && n.size() >= backFrom + 30;
  })) << "backward pictures; last " << p.LastNumber(0);
  const auto back = p.Numbers(0);
  EXPECT_LT(back.back(), back[backFrom]) << "pictures go back in time";

  // A step shows one picture and pauses.
  EngSetSpeed(p.ctrl, 1.1);
  ASSERT_TRUE(PollUntil([&] { return p.ctrl->m_pause.load(); }));
  EngStop(p.ctrl);
  EXPECT_FALSE(p.ctrl->m_pause.load());
  EXPECT_EQ(p.ctrl->m_speed.load(), 1.0);
}

// The play time after a seek is never the old place: when the source
// reaches the target before a channel has caught up (here channel 0's
// thread is held in its present), the play time stays the target until a
// picture of the new place shows.
TEST(Play, APlayTimeNeverFallsBackToTheOldPlaceAfterASeek) {
  std::atomic<bool> hold{false}, held{false};
  Player p([&](const QImage& picture) {
    if (hold) {
      held = true;
      (void)PollUntil([&] { return !hold.load(); });
    }
    return ReadFrameNumber(picture);
  });
  const auto blocks = p.Open(BusySecondChannelFile());
  ASSERT_GE(blocks.size(), 1u);
  const TimeSeconds start = blocks[0]->Start();
  ASSERT_TRUE(EngPlay(p.ctrl, blocks[0], 0));
  ASSERT_TRUE(PollUntil([&] { return p.Shown(0) >= 5; })) << "channel 0 shows pictures";
  hold = true;
  ASSERT_TRUE(PollUntil([&] { return held.load(); })) << "channel 0 is held";
  const TimeSeconds before = EngGetPlayTime(p.ctrl, 0);
  ASSERT_LT(before, start + 10);

  const TimeSeconds target = start + 60;
  EngSeek(p.ctrl, target);
  ASSERT_TRUE(PollUntil([&] { return p.ctrl->m_seekTarget.load().Count() == 0; })) << "the source reaches the target";
  EXPECT_EQ(EngGetPlayTime(p.ctrl, 0), target) << "the target, with no picture of the new place yet, not " << before;
  const std::size_t beforeSeek = p.Numbers(0).size();
  hold = false;
  ASSERT_TRUE(p.WaitForNumberNear(60 * 25, beforeSeek)) << p.LastNumber(0);
  EXPECT_GE(EngGetPlayTime(p.ctrl, 0), target);
}

TEST(Play, TheDemosBackupListsAndPlaysTheSameBlocks) {
  TempDir dir;
  Player p;
  const auto blocks = p.Open(DemoBackupFile());
  ASSERT_EQ(blocks.size(), 3u);
  std::vector<TimeSeconds> starts;
  std::vector<std::int64_t> from;
  for (const LoadedEntry* e : blocks) starts.push_back(e->Start()), from.push_back(e->dataPos);
  const std::string target = dir.File("Backup/demo.sd");
  ASSERT_TRUE(EngBackup(p.ctrl, target, blocks.data(), 3)) << EngGetLastError(p.ctrl);
  ASSERT_TRUE(p.WaitForEnd(60000));
  ASSERT_EQ(EngGetRunResult(p.ctrl).state, RunState::Completed) << EngGetRunResult(p.ctrl).message;
  EngStop(p.ctrl);

  const auto copied = p.Open(target);
  ASSERT_EQ(copied.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(copied[k]->Start(), starts[k]) << k;
    const std::size_t bytes =
        std::size_t(copied[k]->rec.lastChunkSeq - copied[k]->rec.firstChunkSeq + 1) * card::kChunkSize;
    ASSERT_LE(bytes, std::size_t(card::kBlockSize)) << k;
    const std::string copy = ReadBytes(target, copied[k]->dataPos, bytes);
    ASSERT_EQ(copy.size(), bytes) << k;
    EXPECT_TRUE(copy == ReadBytes(DemoBackupFile(), from[k], bytes)) << "block " << k << " byte for byte";
  }
  p.messages.Clear();
  EngSetSpeed(p.ctrl, 32.0);
  ASSERT_TRUE(EngPlay(p.ctrl, copied[0], 0));
  ASSERT_TRUE(p.WaitForEnd(60000));
  for (int c = 0; c < kChannelCount; ++c) EXPECT_FALSE(EngIsChannelBlank(p.ctrl, c)) << c;
}

// A card image cut short in its second block: the blocks past the cut are
// listed as missing, and a play of one is refused with the reason.
TEST(Play, ABlockPastTheEndOfACutCardIsRefusedWithTheReason) {
  TempDir dir;
  const std::string image = dir.File("cut.img");
  std::string error;
  ASSERT_TRUE(WriteCardImage(DemoRecording(), image, &error)) << error;
  MapDisk(5, image);
  Engine engine;
  const auto whole = engine.Open("tov2://5");
  ASSERT_EQ(whole.size(), 3u);
  fs::resize_file(image, std::uintmax_t(whole[1]->dataPos + 10 * card::kChunkSize));
  const auto blocks = engine.Open("tov2://5");
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_FALSE(blocks[1]->missing) << "its first chunks are there";
  EXPECT_TRUE(blocks[2]->missing);
  EXPECT_FALSE(EngPlay(engine.ctrl, blocks[2], 0));
  EXPECT_NE(EngGetLastError(engine.ctrl).find("past the end of the source"), std::string::npos)
      << EngGetLastError(engine.ctrl);
  EXPECT_FALSE(engine.ctrl->m_playing.load());
  ClearDisks();
}
