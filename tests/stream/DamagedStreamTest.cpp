// Chunks that do not belong, chunks without pictures and a list of backup
// files played one after another, on small one-channel recordings.

#include <gtest/gtest.h>

#include "engine/storage/CardLayout.h"
#include "tests/stream/WalkChecks.h"
#include "tests/support/EngineDriver.h"
#include "tools/fixture/Scenarios.h"

namespace {

class DamagedStreamTest : public ::testing::Test {
 protected:
  ScopedTimeZone m_tz{"UTC0"};
  TempDir m_dir;
};

std::vector<TakenPacket> Others(const std::vector<TakenPacket>& packets) { return SplitTrailers(packets).others; }

}  // namespace

// On a controller: it turns the source's hiding and showing of a window
// into messages of its own.
TEST_F(DamagedStreamTest, ForeignAndPicturelessChunksAreLeftOutAndThePictureWaitsForAKey) {
  StreamFixture f = SmallStreamFixture(20, 2, 0);
  FixtureBlock& block = f.card.blocks[0];
  // Chunk 9 is a leftover of an older recording; chunk 25 carries no picture.
  block.chunks[9].seq = 9000;
  block.chunks[9].time -= 86400;
  block.chunks[25].noPicture = true;
  ControllerSourceHarness h;
  const auto entries = h.OpenBackup(WriteStreamBackup(f, m_dir, "damaged.sd"));
  ASSERT_EQ(entries.size(), 1u);
  ASSERT_TRUE(h.PlayToEnd(entries[0]));

  const FixtureChannel& ch = *f.Channel(2);
  std::vector<ExpectedPacket> want = ForwardVideo(ch, 0, 8);
  for (const auto& part : {ForwardVideo(ch, 10, 24, StreamStart::AfterJump),
                           ForwardVideo(ch, 26, 39, StreamStart::AfterJump)})
    want.insert(want.end(), part.begin(), part.end());
  ExpectPackets(f, ch, Others(h.Video(2)), want, 1.0);
  const auto trailers = SplitTrailers(h.Video(2)).trailers;
  EXPECT_EQ(trailers.size(), 38u);
  for (const TakenPacket& t : trailers) EXPECT_NE(t.packet.aux, 9000u);
  // Sound goes on around them, less the records cut short.
  std::vector<ExpectedPacket> sound = ForwardSound(ch, 0, 8);
  for (const auto& part : {ForwardSound(ch, 10, 24), ForwardSound(ch, 26, 39)})
    sound.insert(sound.end(), part.begin(), part.end());
  ExpectPackets(f, ch, h.Audio(2), sound, 1.0, true);
  // The window is hidden for the chunk without picture and shown with the next one.
  EXPECT_EQ(h.host.dropped[2].load(), 1);
  EXPECT_EQ(h.messages.Count(WM_CHANNEL_HIDE, 2), 1);
  EXPECT_EQ(h.messages.Count(WM_CHANNEL_SHOW, 2), 1);
  const auto all = h.messages.Messages();
  const auto hide = std::find_if(all.begin(), all.end(), [](const EngineMessage& m) { return m.code == WM_CHANNEL_HIDE; });
  const auto show = std::find_if(all.begin(), all.end(), [](const EngineMessage& m) { return m.code == WM_CHANNEL_SHOW; });
  EXPECT_LT(hide, show);
  EXPECT_EQ(hide->controller, &h.host);
}

// On a controller: its path list passes over further copies of the file played.
TEST_F(DamagedStreamTest, APathListIsPlayedFileAfterFileInOneRun) {
  const StreamFixture f = SmallStreamFixture(5, 0, 8);
  const std::string a = WriteStreamBackup(f, m_dir, "a.sd");
  const std::string b = m_dir.File("b.ts");  // a ".ts" file reads as a backup file
  std::string error;
  ASSERT_TRUE(WriteSdFile(f.card, b, false, &error)) << error;
  ControllerSourceHarness h;
  h.host.ClearPaths();
  for (const std::string& p : {a, a, b}) h.host.AddPath(p);  // a second copy of a path is skipped
  const auto entries = h.OpenBackup(a);
  ASSERT_EQ(entries.size(), 1u);
  ASSERT_TRUE(h.PlayToEnd(entries[0]));
  EXPECT_EQ(h.messages.Count(WM_DATA_END), 1);
  EXPECT_EQ(h.host.Description().path, b);
  EXPECT_EQ(h.host.Description().type, kSourceTsFile);
  const FixtureChannel& ch = *f.Channel(0);
  EXPECT_EQ(SplitTrailers(h.Video(0)).trailers.size(), 2 * ch.chunks.size());
  // The second file's stream follows the first one's without a break.
  std::vector<ExpectedPacket> want = ForwardVideo(ch, 0);
  const auto second = ForwardVideo(ch, 0, std::size_t(-1), StreamStart::Export);
  want.insert(want.end(), second.begin(), second.end());
  const auto got = Others(h.Video(0));
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    const FixtureRecord& r = *want[i].record;
    ASSERT_EQ(got[i].bytes, std::vector<std::uint8_t>(ch.Bytes(r), ch.Bytes(r) + r.size)) << i;
  }
}

TEST_F(DamagedStreamTest, ChunkCountsAndEventsFromTheIndexStayInsideTheBlock) {
  StreamFixture f = SmallStreamFixture(5, 0, 8);
  // An index entry claiming the whole block, more than the chunks written.
  f.card.blocks[0].lastSeqOverride = f.card.blocks[0].chunks.front().seq + card::kChunksPerBlock - 1;
  SourceHarness h;
  const auto entries = h.OpenBackup(WriteStreamBackup(f, m_dir, "long.sd"));
  ASSERT_EQ(entries.size(), 1u);
  ASSERT_TRUE(h.PlayToEnd(entries[0], 1.0, 0, 40));  // an event slot past the sixteen there are
  EXPECT_EQ(SplitTrailers(h.Video(0)).trailers.size(), f.Channel(0)->chunks.size());
}

TEST_F(DamagedStreamTest, ABackupCopiesEveryChosenBlockEvenWhereNumberingRestarts) {
  Engine engine;
  const std::string source = m_dir.File("restart.sd");
  std::string error;
  ASSERT_TRUE(WriteSdFile(ScenarioCard("seq-restart"), source, false, &error)) << error;
  const auto blocks = engine.Open(source);
  ASSERT_EQ(blocks.size(), 4u);  // sequences 7, 8, then 1, 2
  const std::string target = m_dir.File("copy.sd");
  ASSERT_TRUE(EngBackup(engine.ctrl, target, blocks.data(), int(blocks.size()))) << EngGetLastError(engine.ctrl);
  ASSERT_TRUE(engine.WaitForEnd());
  const RunResult r = EngGetRunResult(engine.ctrl);
  EXPECT_EQ(r.state, RunState::Completed) << r.message;
  Engine reopened;
  EXPECT_EQ(reopened.Open(target).size(), 4u);
}

TEST_F(DamagedStreamTest, PlayEndsWhereBlockNumberingRestartsAtOne) {
  // Blocks 7 and 8 of one drive, then a block numbered 1: a later recording
  // on a reused card, which a play of the first drive must not run into.
  StreamFixture f;
  f.card.blockCount = 8;
  f.card.prepared = MakeWall(2026, 5, 1, 9, 30, 0);
  StreamRunSpec spec;
  spec.blocks = BlockRun{0, 7, 1, MakeWall(2026, 5, 14, 9, 0, 0), 3, 10, 1, 2};
  spec.channels = {{0, 8, 48}};
  AddStreamRun(spec, &f);
  ASSERT_EQ(f.card.blocks.size(), 3u);
  f.card.blocks[2].blockSeq = 1;
  SourceHarness h;
  const auto entries = h.OpenBackup(WriteStreamBackup(f, m_dir, "reused.sd"));
  ASSERT_EQ(entries.size(), 3u);
  ASSERT_TRUE(h.PlayToEnd(entries[0]));
  EXPECT_EQ(h.messages.Count(WM_DATA_END, -1), 1);
  const auto trailers = SplitTrailers(h.Video(0)).trailers;
  ASSERT_EQ(trailers.size(), 20u);  // the first two blocks' chunks only
  EXPECT_EQ(trailers.back().packet.aux, f.card.blocks[1].chunks.back().seq);
}

TEST_F(DamagedStreamTest, TrailersWithoutGpsTextCarryTheLastOne) {
  StreamFixture f = SmallStreamFixture(5, 0, 8);
  std::vector<FixtureChunk>& chunks = f.card.blocks[0].chunks;
  for (std::size_t i = 0; i < chunks.size(); ++i) chunks[i].gps = "$GPRMC,1,A,4807.038,N,01131.000,E,5,90,,,,A*00";
  for (std::size_t i = 3; i <= 6; ++i) chunks[i].gps.clear();  // the recorder wrote no sentence here
  chunks[2].gps = "$GPRMC,2,A,4807.038,S,01131.000,W,10,180,,,,A*00";
  SourceHarness h;
  const auto entries = h.OpenBackup(WriteStreamBackup(f, m_dir, "gps.sd"));
  ASSERT_EQ(entries.size(), 1u);
  ASSERT_TRUE(h.PlayToEnd(entries[0]));
  const auto trailers = SplitTrailers(h.Video(0)).trailers;
  ASSERT_EQ(trailers.size(), chunks.size());
  for (std::size_t k = 0; k < trailers.size(); ++k) {
    ChunkTrailer t;
    std::memcpy(&t, trailers[k].bytes.data(), sizeof t);
    const std::string& want = k >= 3 && k <= 6 ? chunks[2].gps : chunks[k].gps;
    EXPECT_EQ(TrailerText(t), want) << "chunk " << k;
  }
}
