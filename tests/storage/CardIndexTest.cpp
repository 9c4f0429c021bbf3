/*
 * Writes fixture cards as image files, maps them to disk numbers and checks the list that
 * CCardIndex builds from them. The list draws on two index copies and on the trailers in the data
 * area, which stand in where an entry is absent or still open, and it ends with a speculative
 * entry for the block that may follow. Further tests cover the number of read requests, the error
 * texts, the walk with NextEntry and how long entries stay valid. Expected lists use the form
 * "block:first-last", with a star on the speculative entry.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/storage/CardLayout.h"
#include "platform/ReadPacing.h"
#include "tests/storage/IndexTestSupport.h"
#include "tools/fixture/Scenarios.h"

using Strings = std::vector<std::string>;

class CardIndexTest : public ::testing::Test {
 protected:
  // Disk mappings are shared by the whole process, so they are cleared on both sides of a test;
  // one left behind would give a later test a disk it did not set up.
  void SetUp() override { ClearDisks(); }
  void TearDown() override { ClearDisks(); }
  ScopedTimeZone m_tz{"UTC0"};
  TempDir m_dir;
};

TEST_F(CardIndexTest, ListsEachScenarioAsTheRecorderLeftIt) {
  struct Case {
    const char* scenario;
    Strings shape;
  };
  // The speculative entry begins after the last known chunk and spans 1024: after 48 it is 49 to
  // 1072, after 58 it is 59 to 1082. In "oldest-overwritten" the six chunks 65 to 70 replace
  // chunks 1 to 6, which leaves block 1 with 7 to 16.
  const Case cases[] = {
      // Unwritten slots after the last entry are empty, not a broken index.
      {"equal", {"1:1-16", "2:17-32", "3:33-48", "4:49-1072*"}},
      {"copy2-newer", {"1:1-16", "2:17-32", "3:33-48", "4:49-64", "5:65-1088*"}},
      // The block being written has no entry: rebuilt from its trailers.
      {"pulled", {"1:1-16", "2:17-32", "3:33-48", "4:49-58", "5:59-1082*"}},
      // The newest entry is open: its own block's trailers close it.
      {"open-newest", {"1:1-16", "2:17-32", "3:33-48", "4:49-1072*"}},
      // The block being written wrapped onto the oldest, which is listed shortened.
      {"oldest-overwritten", {"1:7-16", "2:17-32", "3:33-48", "4:49-64", "5:65-70", "6:71-1094*"}},
      {"bad-check", {"1:1-16", "3:33-48", "4:49-1072*"}},
      // Listed in time order; the restart is for the player to notice.
      {"seq-restart", {"7:200-215", "8:216-231", "1:1-16", "2:17-32", "3:33-1056*"}},
  };
  int disk = 0;
  for (const auto& c : cases) {
    auto opened = OpenCardImage(ScenarioCard(c.scenario), m_dir, disk++ % 10);
    EXPECT_EQ(Shape(opened->entries), c.shape) << c.scenario << ": " << opened->index.LastError();
  }
}

TEST_F(CardIndexTest, RebuiltBlockCarriesTheLockEventsAndTimesOfItsTrailers) {
  const CardFixture card = ScenarioCard("pulled");
  auto opened = OpenCardImage(card, m_dir);
  ASSERT_EQ(opened->entries.size(), 5u);
  // Entry 3 is the block without an index entry, so its lock, event and times can only have come
  // from the trailers of its chunks.
  const LoadedEntry& writing = *opened->entries[3];
  const FixtureBlock& block = card.blocks[3];
  EXPECT_EQ(writing.rec.locked, 1);
  EXPECT_EQ(writing.rec.newestMark, 1);
  EXPECT_EQ(writing.rec.status, kStatusEventKept);
  ASSERT_EQ(writing.rec.eventCount, 1);
  EXPECT_EQ(writing.rec.events[0].chunkSeq, block.chunks[6].seq);
  EXPECT_EQ(writing.rec.events[0].type, kEventButton);
  EXPECT_EQ(CardTimeToWall(writing.rec.startTime), block.chunks.front().time);
  EXPECT_EQ(CardTimeToWall(writing.rec.endTime), block.chunks.back().time);
  EXPECT_EQ(writing.dataPos, card::kDataStart + 3 * card::kBlockSize);
  // The rebuilt entry gets the position of the slot it would have in the first index copy,
  // although nothing is stored there.
  EXPECT_EQ(writing.entryPos, card::kIndexCopy1 + 3 * 512);

  // The speculative entry starts where the newest ends and takes no lock.
  const LoadedEntry& next = *opened->entries[4];
  EXPECT_EQ(next.rec.locked, 0);
  // A card time takes 6 bytes, so this compares the stored form without any conversion.
  EXPECT_EQ(std::memcmp(&next.rec.startTime, &writing.rec.endTime, 6), 0);
  EXPECT_EQ(next.dataPos, writing.dataPos + card::kBlockSize);
}

TEST_F(CardIndexTest, AgreeingCopiesOnlyMarkTheNewest) {
  auto opened = OpenCardImage(ScenarioCard("equal"), m_dir);
  ASSERT_EQ(opened->entries.size(), 4u);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(opened->entries[std::size_t(i)]->rec.newestMark, 0);
  EXPECT_EQ(opened->entries[2]->rec.newestMark, 1);
  // Being marked as the newest does not change the chunk range of the entry.
  EXPECT_EQ(opened->entries[2]->rec.lastChunkSeq, 48u);
}

TEST_F(CardIndexTest, OpenEntryIsClosedAtItsSuccessor) {
  CardFixture card = ScenarioCard("equal");
  // Both copies are left open, so neither can supply the end of block 2. It has to come from block
  // 3: the last chunk is 33 - 1 = 32, and the end time is the start time of block 3.
  card.blocks[1].entry1 = card.blocks[1].entry2 = FixtureEntry::Open;
  auto opened = OpenCardImage(card, m_dir);
  ASSERT_GE(opened->entries.size(), 3u);
  const LoadedEntry& open = *opened->entries[1];
  EXPECT_EQ(open.rec.lastChunkSeq, 32u);
  EXPECT_EQ(std::memcmp(&open.rec.endTime, &opened->entries[2]->rec.startTime, 6), 0);
}

TEST_F(CardIndexTest, TrimmedOldestBlockKeepsOnlyItsSurvivingEvents) {
  auto opened = OpenCardImage(ScenarioCard("oldest-overwritten"), m_dir);
  ASSERT_EQ(opened->entries.size(), 6u);
  const LoadedEntry& oldest = *opened->entries[0];
  // Six chunks are overwritten, so the data of the oldest block now starts six chunks into its
  // slot, at chunk 7.
  EXPECT_EQ(oldest.dataPos, card::kDataStart + 6 * card::kChunkSize);
  ASSERT_EQ(oldest.rec.eventCount, 1) << "the event of an overwritten chunk is gone";
  EXPECT_EQ(oldest.rec.events[0].chunkSeq, 11u);
  EXPECT_EQ(oldest.rec.events[0].type, kEventButton);
  // The slots behind the remaining event are cleared, so no stale chunk number is left past
  // eventCount.
  EXPECT_EQ(oldest.rec.events[1].chunkSeq, 0u);
  const LoadedEntry& writing = *opened->entries[4];
  EXPECT_EQ(writing.dataPos, card::kDataStart) << "the new block sits in the oldest's slot";
}

TEST_F(CardIndexTest, FirstRecordingOnAFreshCardIsFoundWithoutAnyEntry) {
  CardFixture card;
  card.blocks = MakeBlocks({0, 1, 1, MakeWall(2026, 6, 1, 7, 0, 0), 1, 12, 1, 4});
  // With the entry gone from both copies, the only trace of the recording is in the data area.
  card.blocks[0].entry1 = card.blocks[0].entry2 = FixtureEntry::Missing;
  auto opened = OpenCardImage(card, m_dir);
  EXPECT_EQ(Shape(opened->entries), (Strings{"1:1-12", "2:13-1036*"})) << opened->index.LastError();
}

// A card answers each request after a fixed delay: the block being written
// is read in a few large requests, not one per chunk.
TEST_F(CardIndexTest, BlockBeingWrittenIsReadInAFewRequests) {
  CardFixture card;
  card.blocks = MakeBlocks({0, 1, 1, MakeWall(2026, 6, 1, 7, 0, 0), 2, 1000, 1, 4});
  // Rebuilding the second block means covering its 1000 chunks, so one request per chunk would go
  // far past the limit below.
  card.blocks[1].entry1 = card.blocks[1].entry2 = FixtureEntry::Missing;
  // The counters are running totals, so only the difference belongs to this card. It includes the
  // requests for the header and the index.
  const ReadCounts before = ReadCountsSoFar();
  auto opened = OpenCardImage(card, m_dir);
  const ReadCounts after = ReadCountsSoFar();
  EXPECT_EQ(Shape(opened->entries), (Strings{"1:1-1000", "2:1001-2000", "3:2001-3024*"})) << opened->index.LastError();
  EXPECT_LT(after.requests - before.requests, 30);
}

TEST_F(CardIndexTest, UnusableCardsSayWhatIsWrong) {
  struct Case {
    const char* name;
    void (*change)(CardFixture&);
    const char* message;
  };
  // Losing header copy 2 is enough to refuse the card, even with copy 1 intact. In the last case
  // the recordings are still there, but the header's count of zero decides.
  const Case cases[] = {
      {"empty card", [](CardFixture& c) { c.blocks.clear(); }, "holds no recordings"},
      {"no header copy 2", [](CardFixture& c) { c.writeHeader2 = false; }, "not a recorder card"},
      {"no header at all", [](CardFixture& c) { c.writeHeader1 = c.writeHeader2 = false; }, "not a recorder card"},
      {"zero blocks", [](CardFixture& c) { c.blockCount = 0; }, "lists no data blocks"},
  };
  for (const auto& c : cases) {
    CardFixture card = ScenarioCard("equal");
    c.change(card);
    auto opened = OpenCardImage(card, m_dir);
    EXPECT_EQ(opened->first, nullptr) << c.name;
    EXPECT_NE(opened->index.LastError().find(c.message), std::string::npos)
        << c.name << ": " << opened->index.LastError();
  }
  OpenedIndex none;
  // No image is mapped to disk 9, so the error has to name the disk.
  none.Read({kSourceCard, 9, {}});
  EXPECT_EQ(none.first, nullptr);
  EXPECT_NE(none.index.LastError().find("disk 9"), std::string::npos);
}

TEST_F(CardIndexTest, NextEntryWalksOnlyTheCurrentList) {
  auto opened = OpenCardImage(ScenarioCard("equal"), m_dir);
  ASSERT_EQ(opened->entries.size(), 4u);
  CCardIndex& index = opened->index;
  EXPECT_EQ(index.NextEntry(nullptr), nullptr);
  EXPECT_EQ(index.NextEntry(opened->entries.back()), nullptr);
  // Out of order: looked up, and the walk goes on from there.
  EXPECT_EQ(index.NextEntry(opened->entries[2]), opened->entries[3]);
  EXPECT_EQ(index.NextEntry(opened->entries[0]), opened->entries[1]);
  // The copy has the same contents at another address. Entries are recognised by address, so a
  // copy is not part of the list.
  LoadedEntry stranger = *opened->entries[1];
  EXPECT_EQ(index.NextEntry(&stranger), nullptr);
  // A second read of an open source returns the first entry without reading.
  EXPECT_EQ(index.ReadCardIndex({kSourceCard, 3, {}}), opened->entries[0]);
}

TEST_F(CardIndexTest, EntriesStayValidWhenALaterReadNeedsABiggerIndex) {
  auto opened = OpenCardImage(ScenarioCard("equal"), m_dir, 1);
  const LoadedEntry* held = opened->entries[1];
  const std::uint32_t seq = held->rec.blockSeq;
  CardFixture bigger = ScenarioCard("pulled");
  // The larger block count makes this read need more index space than the first one did, which is
  // when storage might move under the held pointer.
  bigger.blockCount = 40;
  std::string error;
  ASSERT_TRUE(WriteCardImage(bigger, m_dir.File("big.img"), &error)) << error;
  MapDisk(2, m_dir.File("big.img"));
  // Without this the next call would return the first entry of the open source and never reach
  // disk 2.
  opened->reader.Close();
  ASSERT_NE(opened->index.ReadCardIndex({kSourceCard, 2, {}}), nullptr);
  EXPECT_EQ(held->rec.blockSeq, seq) << "an entry from the first read is still readable";
}

// On a card, an entry that cannot be true in the copy the reader takes is
// taken from the other copy where that one is sound; where neither is, it
// is left out and counted.
TEST_F(CardIndexTest, AnImpossibleEntryIsTakenFromTheOtherCopy) {
  const CardFixture card = ScenarioCard("equal");
  const auto spoil = [&](const std::string& path, std::int64_t copy) {
    CStoReader disk;
    ASSERT_TRUE(disk.OpenFile(path, CStoReader::kReadWrite));
    BlockIndexEntry e;
    // One slot past the start of the copy is the entry of block 2.
    ASSERT_TRUE(disk.Seek(copy + 512) && disk.Read(&e, sizeof e));
    // The entry is swapped for the edit and swapped back before stamping, because the check word
    // belongs to the bytes as stored. Left unstamped, the entry would fail its check and would not
    // test the case of a valid check with impossible values.
    SwapIndexEntry(&e);
    e.lastChunkSeq = e.firstChunkSeq - 1;  // before its first chunk
    SwapIndexEntry(&e);
    StampCheck(&e);
    ASSERT_TRUE(disk.Seek(copy + 512) && disk.Write(&e, sizeof e));
  };
  // The first pass spoils only copy 1, so block 2 is listed from copy 2 and nothing is noted. The
  // second spoils both copies, and the entry is still counted once, not twice.
  for (const bool both : {false, true}) {
    const std::string path = m_dir.File(both ? "both.img" : "one.img");
    std::string error;
    ASSERT_TRUE(WriteCardImage(card, path, &error)) << error;
    spoil(path, card::kIndexCopy1);
    if (both) spoil(path, card::kIndexCopy2);
    MapDisk(3, path);
    OpenedIndex opened;
    opened.Read({kSourceCard, 3, {}});
    if (!both) {
      EXPECT_EQ(Shape(opened.entries), (Strings{"1:1-16", "2:17-32", "3:33-48", "4:49-1072*"}));
      EXPECT_EQ(opened.index.Note(), "");
    } else {
      EXPECT_EQ(Shape(opened.entries), (Strings{"1:1-16", "3:33-48", "4:49-1072*"}));
      EXPECT_EQ(opened.index.Note(), "1 damaged index entry was left out");
    }
  }
}
