/*
 * Plays and exports the demo recording through a real source and compares what comes out, channel
 * by channel, with what the stream fixture wrote. Each test opens the backup, starts a run through
 * a SourceHarness, lets it reach the end of the data and only then reads the collected packets or
 * records. Two kinds of position are used side by side: indexes into one channel's own chunks, and
 * sequence numbers that run over the whole card. Expected packets are built from the former,
 * G-sensor sample positions from the latter.
 */
#include <gtest/gtest.h>

#include "tests/stream/WalkChecks.h"

namespace {

class WalkTest : public ::testing::Test {
 protected:
  // Members are initialised in the order declared, so the time zone object exists before this
  // fixture calls DemoStream().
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
  ASSERT_TRUE(h.Source().GetLastTrailer(&last));
  EXPECT_EQ(last.chunkSeq, 1u);
  EXPECT_EQ(last.sampleCount, 0);
  // At the end of its data the play waits for a seek: it is still the play from its start.
  EXPECT_EQ(h.Source().StartEntry(), entries[0]);
  // The queues are emptied before Stop(), and the checks on the run that is still open come before
  // both: after Stop() there is no start entry any more.
  h.Drain();
  h.Stop();
  EXPECT_EQ(h.Source().StartEntry(), nullptr);
  EXPECT_EQ(h.messages.Count(WM_DATA_END), 1);
  // Together with the line above: one end message in all, and that one carries -1.
  EXPECT_EQ(h.messages.Count(WM_DATA_END, -1), 1);
  EXPECT_EQ(h.messages.Count(WM_TRAILER_READY), 0);  // announced by the video threads while playing

  ASSERT_EQ(m_demo.channels.size(), 8u);
  for (const FixtureChannel& ch : m_demo.channels) {
    const Split video = SplitTrailers(h.Video(ch.channel));
    const auto want = ForwardVideo(ch, 0);
    ExpectPackets(m_demo, ch, video.others, want, 1.0);
    ExpectVehicleData(video.others, want);
    // The walk starts at the card's first chunk, so the channel index is 0 and the first sequence
    // number is 1; sample positions are counted from there.
    ExpectTrailers(m_demo, ch, video.trailers, 0, 1, h.Source());
    // The last argument limits the comparison to the payload, because sound is queued without the
    // record bytes around it, unlike pictures.
    ExpectPackets(m_demo, ch, h.Audio(ch.channel), ForwardSound(ch, 0), 1.0, true);
    // The counter grows by whole chunks of 16384 bytes, not by the bytes of the packets cut from
    // them: three chunks would count 49152.
    EXPECT_EQ(h.host.m_counters[std::size_t(ch.channel)].bytes.load(), std::int64_t(ch.chunks.size()) * 16384);
  }
}

TEST_F(WalkTest, BackwardPlayQueuesWholeGroupsLatestFirstAndNoSound) {
  SourceHarness h;
  const auto entries = h.OpenBackup(DemoBackupPath());
  ASSERT_EQ(entries.size(), 3u);
  // A seek past the end starts at the last chunk.
  ASSERT_TRUE(h.PlayToEnd(entries[2], -1.0, entries[2]->End() + 60));
  EXPECT_EQ(h.messages.Count(WM_DATA_END, -1), 1);
  EXPECT_EQ(h.host.m_seekTarget.load().Count(), 0);
  for (const FixtureChannel& ch : m_demo.channels) {
    Split video = SplitTrailers(h.Video(ch.channel));
    // Each chunk's own trailer once, its GPS text intact although later chunks were read after it.
    std::map<std::uint32_t, const TakenPacket*> bySeq;
    // Trailers are looked up by sequence number, so their order in the queue does not matter here.
    // The pointers stay valid because only video.others is changed below.
    for (const TakenPacket& t : video.trailers) {
      ASSERT_EQ(t.bytes.size(), sizeof(ChunkTrailer));
      ChunkTrailer trailer;
      std::memcpy(&trailer, t.bytes.data(), sizeof trailer);
      EXPECT_TRUE(bySeq.emplace(trailer.chunkSeq, &t).second) << "chunk " << trailer.chunkSeq << " twice";
    }
    // Equal counts, no duplicates and a hit for every chunk below prove together that trailers and
    // chunks match one to one.
    ASSERT_EQ(bySeq.size(), ch.chunks.size()) << "channel " << ch.channel;
    for (const FixtureChunkRef& index : ch.chunks) {
      const FixtureChunk& chunk = m_demo.Chunk(index);
      const auto it = bySeq.find(chunk.seq);
      ASSERT_NE(it, bySeq.end()) << "chunk " << chunk.seq;
      ChunkTrailer trailer;
      std::memcpy(&trailer, it->second->bytes.data(), sizeof trailer);
      EXPECT_EQ(it->second->packet.time.Count(), chunk.time);
      EXPECT_EQ(TrailerText(trailer), chunk.gps) << "chunk " << chunk.seq;
    }
    // After the first group, a mark: no group comes before it.
    ASSERT_FALSE(video.others.empty());
    EXPECT_EQ(video.others.back().packet.type, kPacketMark);
    EXPECT_LT(video.others.back().packet.speed, 0);
    // BackwardVideo() does not list the mark, and ExpectPackets() compares the counts first, so
    // the mark has to go before the comparison.
    video.others.pop_back();
    ExpectPackets(m_demo, ch, video.others, BackwardVideo(ch), -1.0);
    EXPECT_TRUE(h.Audio(ch.channel).empty());
  }
}

TEST_F(WalkTest, SeekStartsAtTheTargetSecondAndSoundWaitsForAKeyPicture) {
  SourceHarness h;
  const auto entries = h.OpenBackup(DemoBackupPath());
  ASSERT_EQ(entries.size(), 3u);
  // 08:12:00 plus 55 s gives 08:12:55.
  const TimeSeconds target = kMorning + 55;  // inside the second block
  ASSERT_TRUE(h.PlayToEnd(entries[0], 1.0, target));
  EXPECT_EQ(h.host.m_seekTarget.load().Count(), 0);
  const std::uint32_t firstSeq = FirstSeqAt(m_demo, target);
  // Worked out once for the whole card, since it starts from a card-wide sequence number; the
  // result is indexed by channel.
  const auto sound = SoundAfterSeek(m_demo, firstSeq);
  for (const FixtureChannel& ch : m_demo.channels) {
    const std::size_t first = FirstChunkAt(m_demo, ch, target);
    // Also makes the index first - 1 below valid.
    ASSERT_GT(first, 0u);
    ASSERT_EQ(m_demo.Chunk(ch.chunks[first]).time, target);
    ASSERT_LT(m_demo.Chunk(ch.chunks[first - 1]).time, target);
    const Split video = SplitTrailers(h.Video(ch.channel));
    // Sample positions restart with the run: the chunk with firstSeq has position 0, although the
    // card holds earlier samples.
    ExpectTrailers(m_demo, ch, video.trailers, first, firstSeq, h.Source());
    ExpectPackets(m_demo, ch, video.others, ForwardVideo(ch, first), 1.0);
    ExpectPackets(m_demo, ch, h.Audio(ch.channel), sound[std::size_t(ch.channel)], 1.0, true);
  }
  // Sound resumed after the seek, minus what the gate held back.
  EXPECT_GT(sound[0].size(), 500u);
  const FixtureChannel& first = *m_demo.Channel(0);
  EXPECT_LT(sound[0].size(), ForwardSound(first, FirstChunkAt(m_demo, first, target)).size());
}

TEST_F(WalkTest, SeekIntoAGapStopsAtTheNearerChunkThatExists) {
  SourceHarness h;
  const auto entries = h.OpenBackup(DemoBackupPath());
  ASSERT_EQ(entries.size(), 3u);
  // A minute before the second drive, more than ten after the first ended.
  ASSERT_TRUE(h.PlayToEnd(entries[0], 1.0, kLater - 60));
  EXPECT_EQ(h.host.m_seekTarget.load().Count(), 0);
  for (const FixtureChannel& ch : m_demo.channels) {
    const Split video = SplitTrailers(h.Video(ch.channel));
    const std::size_t first = FirstChunkAt(m_demo, ch, kLater);
    ASSERT_EQ(video.trailers.size(), ch.chunks.size() - first);
    EXPECT_EQ(video.trailers.front().packet.time.Count(), kLater);
    ExpectPackets(m_demo, ch, video.others, ForwardVideo(ch, first), 1.0);
  }
}

TEST_F(WalkTest, PlayFromAnEventStartsAtItsChunk) {
  SourceHarness h;
  const auto entries = h.OpenBackup(DemoBackupPath());
  ASSERT_EQ(entries.size(), 3u);
  ASSERT_EQ(entries[1]->rec.eventCount, 1);
  const EventSlot& event = entries[1]->rec.events[0];
  // The last argument counts events from 1, so 1 means events[0], the slot read above.
  ASSERT_TRUE(h.PlayToEnd(entries[1], 1.0, 0, 1));
  for (int c = 0; c < 2; ++c) {
    const Split video = SplitTrailers(h.Video(c));
    ASSERT_FALSE(video.trailers.empty());
    // The event names channel 0's chunk; channel 1's first chunk is the next one on the card,
    // hence the added channel number.
    EXPECT_EQ(video.trailers.front().packet.aux, event.chunkSeq + std::uint32_t(c));
  }
}

namespace {

// Keeps what the source hands to a channel's export writer.
class RecordingWriter : public CRecordCtx {
 public:
  using CRecordCtx::CRecordCtx;
  struct Record {
    char kind;  // 'v' picture, 'a' sound, 't' vehicle data
    RecordFrameHeader header;
    std::vector<std::uint8_t> bytes;
    std::uint8_t exportCode = 0;
    // Kept apart from the header because vehicle data arrives without one.
    TimeSeconds time = 0;
  };
  // Units past the range's end, which only complete its last picture, are left to the real writer.
  void WriteFrame(const RecordFrameHeader& h, const std::uint8_t* nal, std::uint32_t size, std::uint8_t code,
                  bool pastRangeEnd) override {
    // The bytes are copied, so a record does not depend on the caller's buffer after the call
    // returns.
    if (!pastRangeEnd) records.push_back({'v', h, {nal, nal + size}, code, h.time});
  }
  void WriteAudio(const RecordFrameHeader& h, const std::uint8_t* pcm, std::uint32_t size) override {
    records.push_back({'a', h, {pcm, pcm + size}, 0, h.time});
  }
  void WriteTelemetry(const MediaPacket& p) override {
    records.push_back({'t', {}, {p.data, p.data + p.size}, 0, p.time.Count()});
  }
  void Close() override { ++closed; }
  // There is no lock: the test reads the list only after Stop().
  std::vector<Record> records;  // source thread while the export runs
  int closed = 0;
};

}  // namespace

TEST_F(WalkTest, ExportHandsTheRangeToTheWritersWithoutQueueing) {
  SourceHarness h;
  std::array<RecordingWriter*, kChannelCount> writers{};
  for (int c = 0; c < kChannelCount; ++c) {
    auto w = std::make_unique<RecordingWriter>(&h.host, c);
    // The raw pointer is taken before the move, which leaves w empty. The host owns the writer
    // from then on, and the test only looks at it.
    writers[std::size_t(c)] = w.get();
    h.host.SetRecordCtx(c, std::move(w));
  }
  h.host.m_switches[3].exportAudio.store(false);
  const auto entries = h.OpenBackup(DemoBackupPath());
  ASSERT_EQ(entries.size(), 3u);
  // Across the first two blocks; a ring far smaller than the range, with nobody taking packets.
  const TimeSeconds from = kMorning + 30, to = kMorning + 50;
  ASSERT_TRUE(h.Export(entries[0], from, to, 1u << 20));
  ASSERT_TRUE(h.WaitForEnd());
  h.Stop();
  EXPECT_EQ(h.messages.Count(WM_DATA_END, -1), 1);
  // Unlike in a play, where the source itself posts none of these.
  EXPECT_EQ(h.messages.Count(WM_TRAILER_READY), ChunksBetween(m_demo, from, to));  // one per chunk in the range
  EXPECT_EQ(h.host.m_counters[0].pictureTime.load().Count(), to);
  for (const FixtureChannel& ch : m_demo.channels) {
    EXPECT_EQ(h.host.VideoQueue(ch.channel)->Count(), 0);
    const RecordingWriter& w = *writers[std::size_t(ch.channel)];
    EXPECT_GE(w.closed, 1);
    std::vector<const RecordingWriter::Record*> frames, sound, vehicle;
    // Pointers into w.records are fine here, as nothing is added to it any more.
    for (const auto& r : w.records) (r.kind == 'v' ? frames : r.kind == 'a' ? sound : vehicle).push_back(&r);
    std::vector<ExpectedPacket> wantFrames, wantVehicle;
    // Both ends are included. With `to` at 08:12:50, the first chunk stamped 08:12:51 or later is
    // found and the one before it taken, so several chunks sharing the last second all count.
    const std::size_t first = FirstChunkAt(m_demo, ch, from), last = FirstChunkAt(m_demo, ch, to + 1) - 1;
    for (const ExpectedPacket& e : ForwardVideo(ch, first, last, StreamStart::Export)) {
      // Marks and other packet types in the expected list have no counterpart among the writer's
      // records and are passed over.
      if (e.type == kPacketKey || e.type == kPacketNonKey) wantFrames.push_back(e);
      if (e.type == kPacketObd) wantVehicle.push_back(e);
    }
    ASSERT_EQ(frames.size(), wantFrames.size()) << ch.channel;
    for (std::size_t i = 0; i < frames.size(); ++i) {
      const FixtureRecord& r = *wantFrames[i].record;
      ASSERT_EQ(frames[i]->bytes, std::vector<std::uint8_t>(ch.Bytes(r), ch.Bytes(r) + r.size));
      EXPECT_EQ(frames[i]->header.IsKey(), r.IsKey());
      EXPECT_EQ(frames[i]->header.PayloadSize(), r.size);
      EXPECT_EQ(frames[i]->header.FrameRate(), 25);
      EXPECT_EQ(frames[i]->exportCode, ch.sizeIndex);
      EXPECT_EQ(TimeSeconds(frames[i]->header.time), m_demo.Chunk(ch.chunks[wantFrames[i].chunk]).time);
    }
    ASSERT_EQ(vehicle.size(), wantVehicle.size());
    for (std::size_t i = 0; i < vehicle.size(); ++i) {
      ObdRecord o;
      ASSERT_TRUE(DecodeObdRecord(vehicle[i]->bytes.data(), vehicle[i]->bytes.size(), vehicle[i]->time, &o));
      EXPECT_EQ(o.speed, wantVehicle[i].record->obd.speed);
    }
    // Each channel's file gets its own channel's sound, when its switch is on.
    const auto wantSound = ch.channel == 3 ? std::vector<ExpectedPacket>{} : ForwardSound(ch, first, last);
    ASSERT_EQ(sound.size(), wantSound.size()) << ch.channel;
    for (std::size_t i = 0; i < sound.size(); ++i) {
      // Sound reaches the writer as bare payload, so its size is payloadSize; pictures above are
      // compared as whole records of r.size bytes.
      ASSERT_EQ(sound[i]->bytes, ch.Payload(*wantSound[i].record));
      EXPECT_EQ(sound[i]->header.PayloadSize(), wantSound[i].record->payloadSize);
      EXPECT_FALSE(sound[i]->header.IsVideo());
    }
  }
}
