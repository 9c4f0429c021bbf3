// The stream cutter on hand-made chunks: where records end, what is too
// long, what is not a record.

#include <gtest/gtest.h>

#include <cstring>

#include "engine/source/ChannelDemux.h"
#include "engine/source/GsensorLists.h"
#include "engine/source/SourceBoxCtx.h"
#include "engine/storage/CardLayout.h"
#include "tests/support/FakeEngineHost.h"

namespace {

constexpr std::size_t kStream = card::kChunkStreamBytes;

struct Cut {
  std::int32_t type;
  std::uint32_t size;
  std::int64_t time;
};

class Cutter {
 public:
  explicit Cutter(std::uint32_t maxPacket = kVideoMaxPacket) {
    EXPECT_TRUE(m_host.InitQueues(1u << 20, maxPacket, 1u << 18, kAudioMaxPacket, false));
    m_host.m_playing.store(true);
    m_demux.Setup(0, &m_host, m_host.VideoQueue(0), m_host.AudioQueue(0), nullptr, &m_gate);
  }
  // Feeds the bytes as chunks of the stream, the n-th at time n; takes every packet.
  void Feed(const std::vector<std::uint8_t>& stream, double speed = 1.0) {
    for (std::size_t at = 0, n = 0; at < stream.size(); at += kStream, ++n) {
      std::vector<std::uint8_t> chunk(kStream, 0);
      std::memcpy(chunk.data(), stream.data() + at, std::min(kStream, stream.size() - at));
      DemuxChunk c;
      c.stream = chunk.data();
      c.time = std::int64_t(speed < 0 ? 100 - n : n);
      c.speed = speed;
      c.frameRate = 25;
      ASSERT_TRUE(m_demux.Feed(c, false));
      Take();
    }
  }
  void Take() {
    MediaPacket p;
    while (m_host.VideoQueue(0)->Pop(&p)) video.push_back({p.type, p.size, p.time.Count()});
    while (m_host.AudioQueue(0)->Pop(&p)) sound.push_back({p.type, p.size, p.time.Count()});
  }
  CChannelDemux& Demux() { return m_demux; }
  std::vector<Cut> video, sound;

 private:
  FakeEngineHost m_host;
  std::atomic<int> m_gate{CSourceBoxCtx::kAudioGateOpen};
  CChannelDemux m_demux;
};

// A record: header 00 00 00 t, then `n` payload bytes starting with `first`, padded to a word.
void Put(std::vector<std::uint8_t>* s, std::uint8_t t, std::uint8_t first, std::size_t n) {
  s->insert(s->end(), {0, 0, 0, t});
  s->push_back(first);
  for (std::size_t i = 1; i < n; ++i) s->push_back(std::uint8_t(0x11 + i % 200));
  while (s->size() % 4) s->push_back(0);
}

}  // namespace

TEST(CutterTest, RecordsEndAtTheNextHeaderWhereverTheChunksSplitThem) {
  std::vector<std::uint8_t> s;
  Put(&s, 1, 0x67, 10);   // SPS
  Put(&s, 1, 0x68, 4);    // PPS
  Put(&s, 1, 0x65, 20000);  // an IDR slice over two chunks
  Put(&s, 2, 0x81, 640);  // sound
  Put(&s, 1, 0x09, 2);    // a NAL unit the player has no use for
  Put(&s, 1, 0x41, 300);
  // A header in the chunk's last word is seen with the next chunk.
  while (s.size() < 2 * kStream - 4) Put(&s, 3, '0', 12);
  s.resize(2 * kStream - 4);
  Put(&s, 4, '3', 24);
  Put(&s, 1, 0x41, 100);
  s.resize(4 * kStream, 0);
  Cutter c;
  c.Feed(s);
  ASSERT_GE(c.video.size(), 6u);
  EXPECT_EQ(c.video[0].type, kPacketKey);
  EXPECT_EQ(c.video[0].size, 16u);  // header, 10 bytes, padding
  EXPECT_EQ(c.video[1].size, 8u);
  EXPECT_EQ(c.video[2].size, 20004u);
  EXPECT_EQ(c.video[2].time, 1);  // its end was seen in the second chunk
  EXPECT_EQ(c.video[3].type, kPacketNonKey);  // the 0x09 unit is not queued
  ASSERT_EQ(c.sound.size(), 1u);
  EXPECT_EQ(c.sound[0].size, 640u);
  const Cut& vehicle = c.video[c.video.size() - 2];
  EXPECT_EQ(vehicle.type, kPacketObd);
  EXPECT_EQ(vehicle.size, 28u);
  EXPECT_EQ(vehicle.time, 2);
  EXPECT_EQ(c.video.back().type, kPacketNonKey);
}

TEST(CutterTest, OversizedRecordsAndTruncatedTailsAreDropped) {
  for (const double speed : {1.0, -1.0}) {
    std::vector<std::uint8_t> s;
    Put(&s, 1, 0x67, 10);
    Put(&s, 1, 0x65, 3 * kStream);  // longer than the largest packet
    Put(&s, 1, 0x65, 100);
    Put(&s, 1, 0x41, 100);
    Put(&s, 3, '0', 16);
    s.resize(6 * kStream, 0);
    Put(&s, 1, 0x41, 40);  // runs to the end of the data: never complete
    s.resize(7 * kStream, 0x5A);
    Cutter c(2 * kStream);
    if (speed < 0) {
      // Backward the chunks come latest first.
      std::vector<std::uint8_t> reversed;
      for (std::size_t n = 7; n-- > 0;)
        reversed.insert(reversed.end(), s.begin() + std::ptrdiff_t(n * kStream),
                        s.begin() + std::ptrdiff_t((n + 1) * kStream));
      c.Feed(reversed, speed);
      c.Demux().FinishBackward();
      c.Take();
    } else {
      c.Feed(s, speed);
    }
    // Backward, the start of the data is marked after the last group.
    if (speed < 0) {
      ASSERT_FALSE(c.video.empty());
      EXPECT_EQ(c.video.back().type, kPacketMark);
      c.video.pop_back();
    }
    std::vector<std::uint32_t> sizes;
    for (const Cut& v : c.video) sizes.push_back(v.size);
    EXPECT_EQ(sizes, (std::vector<std::uint32_t>{16, 104, 104, 20})) << "speed " << speed;
    EXPECT_TRUE(c.sound.empty());
  }
}

TEST(GsensorListsTest, ZeroRepeatsTheLastValueAndOldSamplesGo) {
  CGsensorLists lists;
  const GsensorRawSample first[] = {{0, 5, 100}, {3, 0, 0}, {0, -2, 101}};
  lists.Append(first, 3);
  GsensorRawSample got[3];
  ASSERT_TRUE(lists.Copy(0, 3, got));
  EXPECT_EQ(got[0].x, 0);  // a first zero stays
  EXPECT_EQ(got[1].y, 5);
  EXPECT_EQ(got[1].z, 100);
  EXPECT_EQ(got[2].x, 3);
  EXPECT_FALSE(lists.Copy(2, 2, got));  // past the end
  // The lists keep a bounded number of samples; indexes stay those of the run.
  std::vector<GsensorRawSample> many(CGsensorLists::kKeep, GsensorRawSample{1, 2, 3});
  lists.Append(many.data(), int(many.size()));
  EXPECT_EQ(lists.End(), std::int64_t(CGsensorLists::kKeep) + 3);
  EXPECT_FALSE(lists.Copy(0, 1, got));
  EXPECT_TRUE(lists.Copy(lists.End() - 1, 1, got));
  EXPECT_EQ(got[0].z, 3);
}
