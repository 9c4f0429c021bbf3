// The video threads driven straight from their queues: the test thread
// plays the source's part and queues real H.264 NAL units, time records,
// trailers and end packets as the source cuts them.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <map>
#include <thread>

#include "engine/decode/VideoCtx.h"
#include "engine/present/HeadlessSurface.h"
#include "engine/storage/CardRecords.h"
#include "tests/support/FakeEngineHost.h"
#include "tests/support/H264Stream.h"
#include "tests/support/PollUntil.h"
#include "tests/support/RecordingMessageTarget.h"

namespace {
constexpr int kFps = 25;
constexpr std::int64_t kBaseTime = 1700000000;

// 40 pictures of 320 x 240 in groups of `gop`.
const std::vector<NalUnit>& Stream(int gop = 10) {
  static std::map<int, std::vector<NalUnit>> streams;
  auto& nals = streams[gop];
  if (nals.empty()) {
    std::string error;
    nals = EncodeH264({.width = 320, .height = 240, .frames = 40, .gop = gop, .fps = kFps}, &error);
    EXPECT_FALSE(nals.empty()) << error;
  }
  return nals;
}

int TypeOf(const NalUnit& n) { return n.IsKey() ? kPacketKey : kPacketNonKey; }

// A run of the engine's channels with headless surfaces and no sound.
class Channels {
 public:
  explicit Channels(int count) : m_count(count) {
    m_host.SetMessageTarget(&m_messages);
    EXPECT_TRUE(m_host.InitQueues(8u << 20, 256u << 10, 2u << 20, 16u << 10, true));
    for (int c = 0; c < kChannelCount; ++c) {
      m_surfaces.push_back(std::make_unique<CHeadlessSurface>(&ReadFrameNumber, 0));
      m_threads[std::size_t(c)] = std::make_unique<CVideoCtx>(&m_host, c);
      Thread(c).SetSurface(m_surfaces.back().get());
      m_host.m_switches[std::size_t(c)].audioOn = false;
      m_host.m_switches[std::size_t(c)].videoOn = c < count;
      m_cursor[std::size_t(c)] = MediaPacket{};
      m_host.VideoQueue(c)->Flush(&m_cursor[std::size_t(c)]);
    }
    m_host.m_playing = true;
  }
  ~Channels() { Stop(); }

  bool Start() {
    m_host.Pacing().Start();
    for (auto& t : m_threads)
      if (!t->Start()) return false;
    return true;
  }
  void Stop() {
    m_host.m_playing = false;
    m_host.ReleaseQueues();
    for (auto& t : m_threads) t->Stop(10000);
    m_host.Pacing().StopRun();
  }
  CVideoCtx& Thread(int c) { return *m_threads[std::size_t(c)]; }
  // In place of the channel's surface, before the start.
  void SetSurface(int c, std::unique_ptr<CHeadlessSurface> surface) {
    m_surfaces[std::size_t(c)] = std::move(surface);
    Thread(c).SetSurface(m_surfaces[std::size_t(c)].get());
  }

  // Queues one record as the source would: bytes into the ring, then the record.
  void Queue(int c, int type, const std::uint8_t* bytes, std::size_t n, std::int64_t time, double speed) {
    CVBuffer2& q = *m_host.VideoQueue(c);
    MediaPacket& cursor = m_cursor[std::size_t(c)];
    cursor.size = 0;
    std::uint8_t* at = nullptr;
    if (!PollUntil([&] { return (at = q.Reserve(&cursor, std::int64_t(n))) != nullptr; })) {
      ADD_FAILURE() << "no room in channel " << c << "'s queue: its thread takes nothing";
      return;
    }
    std::memcpy(at, bytes, n);
    cursor.size = std::uint32_t(n);
    cursor.type = type;
    cursor.param = kFps;
    cursor.speed = speed;
    cursor.time = CardSeconds(time);
    q.Push(&cursor);
  }
  void QueueTime(int c, std::int64_t us, std::int64_t time, double speed) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%016llX", (unsigned long long)us);
    std::uint8_t record[20] = {0, 0, 0, 3};
    std::memcpy(record + 4, digits, 16);
    Queue(c, kPacketTime, record, sizeof record, time, speed);
  }
  // The stream's NAL units from `first` to `last` (picture numbers), each
  // picture led by its time record.
  void QueuePictures(int c, int first, int last, double speed, int gop = 10) {
    QueueNals(c, Stream(gop), first, last, speed);
  }
  void QueueNals(int c, const std::vector<NalUnit>& nals, int first, int last, double speed) {
    int picture = -1;
    for (const NalUnit& n : nals) {
      if (n.frame >= 0) picture = n.frame;
      const int owner = n.frame >= 0 ? n.frame : picture + 1;  // parameter sets lead the next picture
      if (owner < first || owner > last) continue;
      const std::int64_t time = kBaseTime + owner / kFps;
      if (n.frame >= 0) QueueTime(c, 1000000 + std::int64_t(owner) * m_usPerPicture, time, speed);
      Queue(c, TypeOf(n), n.bytes.data(), n.bytes.size(), time, speed);
    }
  }
  void QueueEnd(int c, double speed) {
    CVBuffer2& q = *m_host.VideoQueue(c);
    MediaPacket& cursor = m_cursor[std::size_t(c)];
    cursor.size = 0;
    cursor.type = kPacketEnd;
    cursor.speed = speed;
    q.Push(&cursor);
  }

  std::vector<int> Frames(int c) const {
    std::vector<int> f;
    for (const auto& r : m_surfaces[std::size_t(c)]->Records()) f.push_back(r.probe);
    return f;
  }
  bool WaitForPictures(int c, int n, int timeoutMs = 20000) const {
    return PollUntil([&] { return m_surfaces[std::size_t(c)]->PresentCount() >= n; }, timeoutMs);
  }

  RecordingMessageTarget m_messages;
  FakeEngineHost m_host;
  std::vector<std::unique_ptr<CHeadlessSurface>> m_surfaces;
  // The stream time between pictures, which the pacers follow.
  std::int64_t m_usPerPicture = 40000;

 private:
  int m_count;
  std::array<MediaPacket, kChannelCount> m_cursor{};
  // Last: they present to the surfaces and call into the host until they are gone.
  std::array<std::unique_ptr<CVideoCtx>, kChannelCount> m_threads;
};

std::vector<int> Range(int from, int to, int step = 1) {
  std::vector<int> v;
  for (int i = from; step > 0 ? i < to : i > to; i += step) v.push_back(i);
  return v;
}
}  // namespace

TEST(VideoThread, PlaysEveryPictureInOrderAndEndsWithTheLast) {
  Channels run(2);
  ASSERT_TRUE(run.Start());
  for (int c = 0; c < 2; ++c) {
    run.QueuePictures(c, 0, 39, 1.0);
    run.QueueEnd(c, 1.0);
  }
  ASSERT_TRUE(run.WaitForPictures(0, 40));
  ASSERT_TRUE(run.WaitForPictures(1, 40));
  ASSERT_TRUE(run.m_messages.WaitFor(WM_DATA_END, 2, 20000));
  EXPECT_EQ(run.Frames(0), Range(0, 40));
  EXPECT_EQ(run.Frames(1), Range(0, 40));
  EXPECT_EQ(run.m_messages.Count(WM_DATA_END, 0), 1);
  EXPECT_EQ(run.m_messages.Count(WM_DATA_END, 1), 1);
  EXPECT_EQ(run.m_messages.Count(WM_VIDEO_SIZE_CHANGED, 0), 1);
  EXPECT_EQ(run.Thread(0).Width(), 320);
  EXPECT_FALSE(run.Thread(0).IsBlank());
  EXPECT_TRUE(run.Thread(2).IsBlank()) << "video off";
  EXPECT_EQ(run.m_surfaces[0]->Records().back().streamTime, 1000000 + 39 * 40000);
  EXPECT_EQ(run.m_host.m_counters[0].picturesPerGroup, 9);
}

TEST(VideoThread, FastRatesShowKeyPicturesOnly) {
  struct Case { double speed; std::vector<int> frames; };
  const Case cases[] = {
      {2, {0, 5, 10, 15, 20, 25, 30, 35}},  // every key picture, nothing else
      {8, {0, 5, 10, 15, 20, 25, 30, 35}},
      {16, {0, 20}},                        // one group in four
      {32, {0}},                            // one in eight
  };
  for (const Case& c : cases) {
    Channels run(1);
    run.m_host.m_speed = c.speed;
    ASSERT_TRUE(run.Start());
    run.QueuePictures(0, 0, 39, c.speed, 5);
    run.QueueEnd(0, c.speed);
    ASSERT_TRUE(run.m_messages.WaitFor(WM_DATA_END, 1, 20000));
    // The last picture is presented after the end is announced.
    run.WaitForPictures(0, int(c.frames.size()));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // nothing more may come
    EXPECT_EQ(run.Frames(0), c.frames) << "speed " << c.speed;
  }
}

TEST(VideoThread, BackwardShowsEachGroupLastPictureFirst) {
  Channels run(1);
  run.m_host.m_speed = -1.0;
  ASSERT_TRUE(run.Start());
  // The source queues whole groups, latest first.
  for (int g = 3; g >= 0; --g) run.QueuePictures(0, g * 10, g * 10 + 9, -1.0);
  run.QueueEnd(0, -1.0);
  ASSERT_TRUE(run.m_messages.WaitFor(WM_DATA_END, 1, 20000));
  ASSERT_TRUE(run.WaitForPictures(0, 40));
  // Nothing for the first group decoded; then 39..30 while 20..29 decode, and
  // so on; the end of the data shows the group decoded last.
  EXPECT_EQ(run.Frames(0), Range(39, -1, -1));
}

// Groups of the largest pictures longer than a channel's backward store
// holds (60 pictures of 1280 x 720 take 79 MiB): every picture is shown
// all the same, latest first, once.
TEST(VideoThread, BackwardShowsEveryPictureOfGroupsLongerThanTheStore) {
  constexpr int kPictures = 120, kGop = 60;
  std::string error;
  const auto nals = EncodeH264({.width = 1280, .height = 720, .frames = kPictures, .gop = kGop, .fps = kFps}, &error);
  ASSERT_FALSE(nals.empty()) << error;
  ASSERT_GT(std::size_t(kGop) * I420Bytes(1280, 720), CBackwardStore::kDefaultLimit);
  Channels run(1);
  run.m_usPerPicture = 4000;  // ten times the recorded pace, for a short test
  run.m_host.m_speed = -1.0;
  ASSERT_TRUE(run.Start());
  for (int g = kPictures / kGop - 1; g >= 0; --g) run.QueueNals(0, nals, g * kGop, g * kGop + kGop - 1, -1.0);
  run.QueueEnd(0, -1.0);
  ASSERT_TRUE(run.m_messages.WaitFor(WM_DATA_END, 1, 20000));
  ASSERT_TRUE(run.WaitForPictures(0, kPictures));
  EXPECT_EQ(run.Frames(0), Range(kPictures - 1, -1, -1));
}

TEST(VideoThread, APictureOfTheOldPlaceShownAfterATurnAndSeekHoldsNothingBack) {
  // The user turns backward and seeks while the first picture is decoded:
  // here when its size is announced (on the video thread, before it is shown).
  struct TurnOnSize : RecordingMessageTarget {
    RunFields* run = nullptr;
    void Post(EngineMessage m) override {
      if (m.code == WM_VIDEO_SIZE_CHANGED) {
        run->m_speed = -1.0;
        run->m_seeks.fetch_add(1);  // a seek the source has already served
      }
      RecordingMessageTarget::Post(std::move(m));
    }
  } target;
  Channels run(1);
  target.run = &run.m_host;
  run.m_host.SetMessageTarget(&target);
  ASSERT_TRUE(run.Start());
  run.QueuePictures(0, 0, 0, 1.0);
  ASSERT_TRUE(run.WaitForPictures(0, 1));
  // The source serves the seek: the last two groups, latest first.
  run.QueuePictures(0, 30, 39, -1.0);
  run.QueuePictures(0, 20, 29, -1.0);
  run.QueueEnd(0, -1.0);
  ASSERT_TRUE(target.WaitFor(WM_DATA_END, 1, 20000));
  run.WaitForPictures(0, 1 + 20);
  EXPECT_EQ(run.Frames(0), (std::vector<int>{0, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20}));
}

// The source can serve a seek (take its target, queue the new place) before
// a video thread, busy with a picture of the old place, sees it pending. The
// first picture of the new place is shown at once all the same, not after
// the picture interval the old place's pacing asked. A clock that stands
// still makes that interval the longest the pacer allows.
TEST(VideoThread, TheFirstPictureAfterASeekServedUnseenWaitsForNothing) {
  Channels run(1);
  run.m_host.SetPacerClock([] { return Tick(1000); });
  ASSERT_TRUE(run.Start());
  run.QueuePictures(0, 0, 2, 1.0);
  ASSERT_TRUE(run.WaitForPictures(0, 3));
  // Read once a picture is presented and before the next is queued: the
  // thread has paced it and paces nothing until then.
  const CFpsCtrl& pacer = run.m_host.Pacer(0);
  ASSERT_GT(pacer.NextWait(), 1) << "the old place's pictures wait";
  run.m_host.m_seeks.fetch_add(1);  // no target left: the source has served it
  run.QueuePictures(0, 30, 30, 1.0);
  ASSERT_TRUE(run.WaitForPictures(0, 4));
  EXPECT_LE(pacer.NextWait(), 1) << "the new place's first picture waits out the old place's interval";
  EXPECT_EQ(run.Frames(0), (std::vector<int>{0, 1, 2, 30}));
}

TEST(VideoThread, AStepShowsOnePictureAndPauses) {
  Channels run(1);
  run.m_host.m_speed = 1.1;
  ASSERT_TRUE(run.Start());
  run.QueuePictures(0, 0, 9, 1.1);
  ASSERT_TRUE(run.WaitForPictures(0, 1));
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(run.Frames(0), std::vector<int>{0});
  EXPECT_TRUE(run.m_host.m_pause);
  run.m_host.m_pause = false;  // the next step
  ASSERT_TRUE(run.WaitForPictures(0, 2));
  EXPECT_EQ(run.Frames(0), (std::vector<int>{0, 1}));
}

TEST(VideoThread, AnnouncesValidTrailersAndPassesOverDamagedRecords) {
  Channels run(1);
  ASSERT_TRUE(run.Start());
  ChunkTrailer trailer{};
  std::memcpy(trailer.magic, kTrailerMagic, 4);
  trailer.channel = 0;
  trailer.chunkSeq = 7;
  const auto* t = reinterpret_cast<const std::uint8_t*>(&trailer);
  run.Queue(0, kPacketTrailer, t, sizeof trailer, kBaseTime, 1.0);
  ChunkTrailer badMagic = trailer;
  badMagic.magic[3] = 0;
  struct Damaged { const char* what; int type; std::vector<std::uint8_t> bytes; };
  const Damaged damaged[] = {
      {"trailer without its magic", kPacketTrailer,
       {reinterpret_cast<const std::uint8_t*>(&badMagic), reinterpret_cast<const std::uint8_t*>(&badMagic + 1)}},
      {"trailer one byte short", kPacketTrailer, {t, t + sizeof trailer - 1}},
      {"trailer of its magic only", kPacketTrailer, {t, t + 4}},
      {"time record cut short", kPacketTime, {0, 0, 0, 3, '1'}},
      // Key packets too short to hold the byte after a start code.
      {"key packet of 1 byte", kPacketKey, {0x67}},
      {"key packet of 2 bytes", kPacketKey, {0, 0x67}},
      {"key packet of 3 bytes", kPacketKey, {0, 0, 1}},
      {"key packet of 4 bytes", kPacketKey, {0, 0, 0, 1}},
  };
  // Between two runs of pictures of one group: the second run still decodes.
  run.QueuePictures(0, 0, 4, 1.0);
  for (const Damaged& d : damaged) run.Queue(0, d.type, d.bytes.data(), d.bytes.size(), kBaseTime, 1.0);
  run.QueuePictures(0, 5, 9, 1.0);
  ASSERT_TRUE(run.WaitForPictures(0, 10));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(run.Frames(0), Range(0, 10));
  EXPECT_EQ(run.m_messages.Count(WM_TRAILER_READY), 1) << "only the whole trailer with its magic is announced";
}

TEST(VideoThread, FastRatesAnnounceTrailersByTheirPictureCounts) {
  // From double speed up a trailer is announced when the groups plus the
  // non-key pictures of the current group are a multiple of (int)(speed + 1).
  // Here those counts are 0, 4, 5, 1 (a new group) and 5 at the trailers.
  struct Case { double speed; int announced; };
  const Case cases[] = {{1, 5}, {4, 3}, {8, 1}};
  ChunkTrailer trailer{};
  std::memcpy(trailer.magic, kTrailerMagic, 4);
  const auto* t = reinterpret_cast<const std::uint8_t*>(&trailer);
  const std::uint8_t nonKey[] = {0, 0, 0, 1, 0x41, 0x9A, 0x02, 0x0C};
  const std::uint8_t sps[] = {0, 0, 0, 1, 0x67, 0x42, 0xC0, 0x1E};
  const std::uint8_t pps[] = {0, 0, 0, 1, 0x68, 0xCE, 0x3C, 0x80};
  for (const Case& c : cases) {
    Channels run(1);
    run.m_host.m_speed = c.speed;
    ASSERT_TRUE(run.Start());
    auto queueNonKey = [&](int n) {
      for (int i = 0; i < n; ++i) run.Queue(0, kPacketNonKey, nonKey, sizeof nonKey, kBaseTime, c.speed);
    };
    auto queueTrailer = [&] { run.Queue(0, kPacketTrailer, t, sizeof trailer, kBaseTime, c.speed); };
    // A group opens with its parameter sets, both key packets.
    auto queueGroupStart = [&] {
      run.Queue(0, kPacketKey, sps, sizeof sps, kBaseTime, c.speed);
      run.Queue(0, kPacketKey, pps, sizeof pps, kBaseTime, c.speed);
    };
    queueGroupStart();
    queueTrailer();
    queueNonKey(4);
    queueTrailer();
    queueNonKey(1);
    queueTrailer();
    queueGroupStart();
    queueTrailer();
    queueNonKey(4);
    queueTrailer();
    run.QueueEnd(0, c.speed);
    ASSERT_TRUE(run.m_messages.WaitFor(WM_DATA_END, 1, 10000));
    EXPECT_EQ(run.m_messages.Count(WM_TRAILER_READY), c.announced) << "speed " << c.speed;
  }
}

TEST(VideoThread, DrawsTheSpeedLabelOnThePicture) {
  Channels run(1);
  run.m_host.m_speed = 2;
  run.SetSurface(0, std::make_unique<CHeadlessSurface>(nullptr, 4));
  ASSERT_TRUE(run.Start());
  run.QueuePictures(0, 0, 19, 2);
  ASSERT_TRUE(run.WaitForPictures(0, 1));
  const QImage shown = run.m_surfaces[0]->Kept().front().image;
  // On a 320 x 240 picture the label's cell starts at (30, 202): pure red ink there.
  int red = 0;
  for (int y = 200; y < 230; ++y)
    for (int x = 28; x < 70; ++x) {
      const QRgb p = shown.pixel(x, y);
      red += qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
    }
  EXPECT_GT(red, 20);
}

// A stream larger than the recorder records is not shown, and the channel
// says so once, not with every picture.
TEST(VideoThread, APictureSizeOverTheRecordersIsReportedOnceAndNotShown) {
  std::string error;
  const std::vector<NalUnit> nals =
      EncodeH264({.width = 1296, .height = 720, .frames = 12, .gop = 6, .fps = kFps}, &error);
  ASSERT_FALSE(nals.empty()) << error;
  Channels run(1);
  ASSERT_TRUE(run.Start());
  for (const NalUnit& n : nals) run.Queue(0, TypeOf(n), n.bytes.data(), n.bytes.size(), kBaseTime, 1.0);
  run.QueueEnd(0, 1.0);
  ASSERT_TRUE(run.m_messages.WaitFor(WM_DATA_END, 1, 20000));
  EXPECT_EQ(run.m_messages.Count(WM_PICTURE_REFUSED, 0), 1);
  EXPECT_EQ(run.m_messages.Count(WM_VIDEO_SIZE_CHANGED, 0), 0);
  EXPECT_EQ(run.m_surfaces[0]->PresentCount(), 0);
}
