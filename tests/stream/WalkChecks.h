#pragma once
// Checks of what the source queued against what a stream fixture wrote.

#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "engine/storage/ObdRecord.h"
#include "engine/source/RmcSentence.h"
#include "tests/stream/SourceHarness.h"
#include "tests/stream/StreamExpect.h"
#include "tools/fixture/GpsRoute.h"


inline const WallSeconds kMorning = MakeWall(2026, 5, 14, 8, 12, 0);
inline const WallSeconds kLater = MakeWall(2026, 5, 14, 8, 25, 0);

// The channel's first chunk (an index into its chunks) stamped `time` or
// later; its chunk count when there is none. Channels take different shares
// of the chunks, so each has its own.
inline std::size_t FirstChunkAt(const StreamFixture& f, const FixtureChannel& ch, WallSeconds time) {
  std::size_t k = 0;
  while (k < ch.chunks.size() && f.Chunk(ch.chunks[k]).time < time) ++k;
  return k;
}

// The sequence number of the card's first chunk stamped `time` or later (0: none).
inline std::uint32_t FirstSeqAt(const StreamFixture& f, WallSeconds time) {
  for (const FixtureBlock& b : f.card.blocks)
    for (const FixtureChunk& c : b.chunks)
      if (c.time >= time) return c.seq;
  return 0;
}

// The card's chunks stamped from `from` to `to`, both included.
inline int ChunksBetween(const StreamFixture& f, WallSeconds from, WallSeconds to) {
  int n = 0;
  for (const FixtureBlock& b : f.card.blocks)
    for (const FixtureChunk& c : b.chunks) n += c.time >= from && c.time <= to;
  return n;
}

struct Split {
  std::vector<TakenPacket> trailers, others;
};

inline Split SplitTrailers(const std::vector<TakenPacket>& packets) {
  Split s;
  for (const TakenPacket& p : packets) (p.packet.type == kPacketTrailer ? s.trailers : s.others).push_back(p);
  return s;
}

// Every packet is the expected record, cut whole, with its chunk's time and sequence.
inline void ExpectPackets(const StreamFixture& f, const FixtureChannel& ch, const std::vector<TakenPacket>& got,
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
    ASSERT_EQ(p.time.Count(), chunk.time) << "channel " << ch.channel << " packet " << i;
    ASSERT_EQ(p.aux, chunk.seq) << "channel " << ch.channel << " packet " << i;
    ASSERT_EQ(p.speed, speed);
    if (e.type != kPacketPcm) {
      ASSERT_EQ(p.param, ch.frameRate);
    }
  }
}

// Where each chunk's G-sensor samples start in the run's lists, walking the card in order from `firstSeq`.
inline std::map<std::uint32_t, std::int64_t> SampleIndexes(const StreamFixture& f, std::uint32_t firstSeq) {
  std::map<std::uint32_t, std::int64_t> at;
  std::int64_t n = 0;
  for (const FixtureBlock& b : f.card.blocks)
    for (const FixtureChunk& c : b.chunks) {
      if (c.seq < firstSeq) continue;
      at[c.seq] = n;
      n += std::int64_t(c.samples.size());
    }
  return at;
}

// The trailers of a forward play: one per chunk, text and samples as the recorder stored them.
// `first`: the channel's first chunk walked; `firstSeq`: the first chunk the walk used.
inline void ExpectTrailers(const StreamFixture& f, const FixtureChannel& ch, const std::vector<TakenPacket>& trailers,
                           std::size_t first, std::uint32_t firstSeq, const CSourceBoxCtx& source) {
  ASSERT_EQ(trailers.size(), ch.chunks.size() - first) << "channel " << ch.channel;
  const auto samplesAt = SampleIndexes(f, firstSeq);
  const GpsRoute route;
  for (std::size_t k = 0; k < trailers.size(); ++k) {
    const FixtureChunk& chunk = f.Chunk(ch.chunks[first + k]);
    ASSERT_EQ(trailers[k].bytes.size(), sizeof(ChunkTrailer));
    ChunkTrailer t;
    std::memcpy(&t, trailers[k].bytes.data(), sizeof t);
    ASSERT_EQ(t.chunkSeq, chunk.seq);
    ASSERT_EQ(trailers[k].packet.time.Count(), chunk.time);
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

inline void ExpectVehicleData(const std::vector<TakenPacket>& packets, const std::vector<ExpectedPacket>& want) {
  int seen = 0;
  for (std::size_t i = 0; i < packets.size(); ++i) {
    if (want[i].type != kPacketObd) continue;
    ObdRecord got;
    ASSERT_TRUE(DecodeObdRecord(packets[i].bytes.data(), packets[i].bytes.size(), packets[i].packet.time.Count(), &got));
    const ObdRecord& w = want[i].record->obd;
    EXPECT_EQ(got.time, packets[i].packet.time.Count());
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

