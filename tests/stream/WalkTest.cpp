#include <gtest/gtest.h>

#include <map>

#include "engine/source/ObdRecord.h"
#include "engine/source/RmcSentence.h"
#include "tests/stream/SourceHarness.h"
#include "tests/stream/StreamExpect.h"
#include "tools/fixture/GpsRoute.h"

namespace {

const WallSeconds kMorning = MakeWall(2026, 5, 14, 8, 12, 0);
const WallSeconds kLater = MakeWall(2026, 5, 14, 8, 25, 0);

struct Split {
  std::vector<TakenPacket> trailers, others;
};

Split SplitTrailers(const std::vector<TakenPacket>& packets) {
  Split s;
  for (const TakenPacket& p : packets) (p.packet.type == kPacketTrailer ? s.trailers : s.others).push_back(p);
  return s;
}

// Every packet is the expected record, cut whole, with its chunk's time and sequence.
void ExpectPackets(const StreamFixture& f, const FixtureChannel& ch, const std::vector<TakenPacket>& got,
                   const std::vector<ExpectedPacket>& want, double speed, bool payloadOnly = false) {
  ASSERT_EQ(got.size(), want.size()) << "channel " << ch.channel;
  for (std::size_t i = 0; i < got.size(); ++i) {
    const MediaPacket& p = got[i].packet;
    const ExpectedPacket& e = want[i];
    const FixtureChunk& chunk = f.Chunk(ch.chunks[e.chunk]);
    const std::vector<std::uint8_t> bytes =
        payloadOnly ? ch.Payload(*e.record)
                    : std::vector<std::uint8_t>(ch.Bytes(*e.record), ch.Bytes(*e.record) + e.record->size);
    ASSERT_EQ(p.type, e.type) << "channel " << ch.channel << " packet " << i;
    ASSERT_EQ(got[i].bytes, bytes) << "channel " << ch.channel << " packet " << i;
    ASSERT_EQ(p.time, chunk.time) << "channel " << ch.channel << " packet " << i;
    ASSERT_EQ(p.aux, chunk.seq) << "channel " << ch.channel << " packet " << i;
    ASSERT_EQ(p.speed, speed);
    if (e.type != kPacketPcm) {
      ASSERT_EQ(p.param, ch.frameRate);
    }
  }
}

// Where each chunk's G-sensor samples start in the run's lists, walking the card in order.
std::map<std::uint32_t, std::int64_t> SampleIndexes(const StreamFixture& f) {
  std::map<std::uint32_t, std::int64_t> at;
  std::int64_t n = 0;
  for (const FixtureBlock& b : f.card.blocks)
    for (const FixtureChunk& c : b.chunks) {
      at[c.seq] = n;
      n += std::int64_t(c.samples.size());
    }
  return at;
}

// The trailers of a forward play: one per chunk, text and samples as the recorder stored them.
void ExpectTrailers(const StreamFixture& f, const FixtureChannel& ch, const std::vector<TakenPacket>& trailers,
                    std::size_t first, const CSourceBoxCtx& source) {
  ASSERT_EQ(trailers.size(), ch.chunks.size() - first) << "channel " << ch.channel;
  const auto samplesAt = SampleIndexes(f);
  const GpsRoute route;
  for (std::size_t k = 0; k < trailers.size(); ++k) {
    const FixtureChunk& chunk = f.Chunk(ch.chunks[first + k]);
    ASSERT_EQ(trailers[k].bytes.size(), sizeof(ChunkTrailer));
    ChunkTrailer t;
    std::memcpy(&t, trailers[k].bytes.data(), sizeof t);
    ASSERT_EQ(t.chunkSeq, chunk.seq);
    ASSERT_EQ(trailers[k].packet.time, chunk.time);
    EXPECT_EQ(TrailerText(t), chunk.gps);
    double lat = 0, lon = 0, kmh = 0, course = 0;
    ASSERT_TRUE(ParseRmcSentence(TrailerText(t), &lat, &lon, &kmh, &course)) << TrailerText(t);
    const GpsFix fix = route.At(double(chunk.time - (chunk.time >= kLater ? kLater : kMorning)));
    EXPECT_NEAR(lat, fix.latitude, 1e-6);
    EXPECT_NEAR(lon, fix.longitude, 1e-6);
    EXPECT_NEAR(kmh, fix.speedKmh, 0.01);
    EXPECT_NEAR(course, fix.course, 0.006);
    const int param = trailers[k].packet.param;
    ASSERT_EQ(param, samplesAt.at(chunk.seq));
    std::vector<GsensorRawSample> samples(chunk.samples.size());
    ASSERT_TRUE(source.CopyGsensorSamples(param, int(samples.size()), samples.data()));
    for (std::size_t s = 0; s < samples.size(); ++s) {
      EXPECT_EQ(samples[s].x, chunk.samples[s].x);
      EXPECT_EQ(samples[s].z, chunk.samples[s].z);
    }
  }
}

void ExpectVehicleData(const std::vector<TakenPacket>& packets, const std::vector<ExpectedPacket>& want) {
  int seen = 0;
  for (std::size_t i = 0; i < packets.size(); ++i) {
    if (want[i].type != kPacketObd) continue;
    ObdRecord got;
    ASSERT_TRUE(DecodeObdRecord(packets[i].bytes.data(), packets[i].bytes.size(), packets[i].packet.time, &got));
    const ObdRecord& w = want[i].record->obd;
    EXPECT_EQ(got.time, packets[i].packet.time);
    EXPECT_EQ(got.speed, w.speed);
    EXPECT_EQ(got.engineSpeed, w.engineSpeed);
    EXPECT_EQ(got.engineLoad, w.engineLoad);
    EXPECT_DOUBLE_EQ(got.batteryVoltage, w.batteryVoltage);
    EXPECT_EQ(got.coolantTemperature, w.coolantTemperature);
    EXPECT_EQ(got.throttle, w.throttle);
    EXPECT_EQ(got.status, w.status);
    EXPECT_EQ(got.maf, w.maf);
    EXPECT_EQ(got.distance, w.distance);
    EXPECT_DOUBLE_EQ(got.fuelEconomy, w.fuelEconomy);
    ++seen;
  }
  EXPECT_GT(seen, 100);
}

class WalkTest : public ::testing::Test {
 protected:
  ScopedTimeZone m_tz{"UTC0"};
  const StreamFixture& m_demo = DemoStream();
};

}  // namespace

TEST_F(WalkTest, ForwardPlayQueuesEveryChannelAsTheRecorderWroteIt) {
  SourceHarness h;
  const auto entries = h.OpenBackup(DemoBackupPath());
  ASSERT_EQ(entries.size(), 3u);
  ASSERT_TRUE(h.Play(entries[0]));
  ASSERT_TRUE(h.WaitForEnd());
  // The run's first trailer is the last trailer until a video thread shows one.
  ChunkTrailer last;
  ASSERT_TRUE(h.ctrl.Source().GetLastTrailer(&last));
  EXPECT_EQ(last.chunkSeq, 1u);
  EXPECT_EQ(last.sampleCount, 0);
  h.Drain();
  h.Stop();
  EXPECT_EQ(h.messages.Count(WM_DATA_END), 1);
  EXPECT_EQ(h.messages.Count(WM_DATA_END, -1), 1);
  EXPECT_EQ(h.messages.Count(WM_TRAILER_READY), 0);  // announced by the video threads while playing

  ASSERT_EQ(m_demo.channels.size(), 8u);
  for (const FixtureChannel& ch : m_demo.channels) {
    const Split video = SplitTrailers(h.Video(ch.channel));
    const auto want = ForwardVideo(ch, 0);
    ExpectPackets(m_demo, ch, video.others, want, 1.0);
    ExpectVehicleData(video.others, want);
    ExpectTrailers(m_demo, ch, video.trailers, 0, h.ctrl.Source());
    ExpectPackets(m_demo, ch, h.Audio(ch.channel), ForwardSound(ch, 0), 1.0, true);
    EXPECT_EQ(h.ctrl.m_counters[std::size_t(ch.channel)].bytes.load(), std::int64_t(ch.chunks.size()) * 16384);
  }
}

TEST_F(WalkTest, BackwardPlayQueuesWholeGroupsLatestFirstAndNoSound) {
  SourceHarness h;
  const auto entries = h.OpenBackup(DemoBackupPath());
  ASSERT_EQ(entries.size(), 3u);
  // A seek past the end starts at the last chunk.
  ASSERT_TRUE(h.Play(entries[2], -1.0, std::int32_t(entries[2]->End() + 60)));
  ASSERT_TRUE(h.WaitForEnd());
  h.Drain();
  h.Stop();
  EXPECT_EQ(h.messages.Count(WM_DATA_END, -1), 1);
  EXPECT_EQ(h.ctrl.m_seekTarget.load(), 0);
  for (const FixtureChannel& ch : m_demo.channels) {
    const Split video = SplitTrailers(h.Video(ch.channel));
    EXPECT_EQ(video.trailers.size(), ch.chunks.size());
    ExpectPackets(m_demo, ch, video.others, BackwardVideo(ch), -1.0);
    EXPECT_TRUE(h.Audio(ch.channel).empty());
  }
}
