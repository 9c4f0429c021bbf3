/*
 * Writes fixture cards as backup files, reads their index through OpenedIndex and compares the
 * list with short texts: "2:17-32" is block 2 with chunks 17 to 32, and a star marks a speculative
 * entry. The tests follow file positions, the running slot count over several reads, the error and
 * note texts, and entries that are dropped or marked as missing. Between two reads with one index
 * the reader has to be closed, since an open source is not read again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/storage/CardLayout.h"
#include "tests/storage/IndexTestSupport.h"
#include "tools/fixture/Scenarios.h"

using Strings = std::vector<std::string>;

class BackupIndexTest : public ::testing::Test {
 protected:
  // Card times are converted through the local time zone, so it is pinned to UTC for the life of
  // the test.
  ScopedTimeZone m_tz{"UTC0"};
  TempDir m_dir;
};

TEST_F(BackupIndexTest, ListsEntriesInFileOrderWithFilePositions) {
  const std::string path = WriteBackup(ScenarioCard("equal"), m_dir, "three.sd");
  OpenedIndex opened;
  opened.Read({kSourceSdFile, 0, path});
  // The file ends after its last block: no speculative entry.
  ASSERT_EQ(Shape(opened.entries), (Strings{"1:1-16", "2:17-32", "3:33-48"}));
  for (std::size_t k = 0; k < 3; ++k) {
    // In a backup the index starts at byte 0 with slots 512 bytes apart, so block 3 has its entry
    // at 1024 and its data two block sizes after kDataStart.
    EXPECT_EQ(opened.entries[k]->entryPos, std::int64_t(k) * 512);
    EXPECT_EQ(opened.entries[k]->dataPos, sdfile::kDataStart + std::int64_t(k) * card::kBlockSize);
    EXPECT_EQ(opened.entries[k]->source, &opened);
  }
  EXPECT_EQ(opened.index.EntryCount(), 3);
}

TEST_F(BackupIndexTest, DamagedAndEmptySlotsAreSkipped) {
  CardFixture card = ScenarioCard("equal");
  // Block 1 loses its entry to a wrong check word and block 3 has none in the first copy. The
  // speculative entry goes on from chunk 33 and spans a full block of 1024 chunks, hence 33 + 1023
  // = 1056.
  card.blocks[0].badCheck = true;
  card.blocks[2].entry1 = FixtureEntry::Missing;
  OpenedIndex opened;
  opened.Read({kSourceSdFile, 0, WriteBackup(card, m_dir, "holes.sd")});
  // Block 3's data is still there: the speculative next block finds it.
  EXPECT_EQ(Shape(opened.entries), (Strings{"2:17-32", "3:33-1056*"}));
}

TEST_F(BackupIndexTest, FilesReadOneAfterAnotherShareTheRing) {
  const std::string a = WriteBackup(ScenarioCard("equal"), m_dir, "a.sd");
  const std::string b = WriteBackup(ScenarioCard("copy2-newer"), m_dir, "b.sd");
  OpenedIndex opened;
  opened.Read({kSourceSdFile, 0, a});
  // The list is copied because the next Read replaces opened.entries. The entries it points to
  // must outlive that read.
  const auto firstFile = opened.entries;
  opened.reader.Close();
  opened.Read({kSourceSdFile, 0, b});
  // The count runs on over both files, 3 slots and then 4, while entryPos starts again at 0.
  EXPECT_EQ(opened.index.EntryCount(), 3 + 4);
  EXPECT_EQ(opened.entries[0]->entryPos, 0) << "positions count from the start of each read";
  EXPECT_EQ(Shape(firstFile), (Strings{"1:1-16", "2:17-32", "3:33-48"})) << "the first file's entries are kept";
  EXPECT_EQ(opened.index.NextEntry(firstFile[0]), nullptr) << "no longer in the list";

  // Without the reset the count would go on from 7 to 10.
  opened.index.ResetEntryCount();
  opened.reader.Close();
  opened.Read({kSourceSdFile, 0, a});
  EXPECT_EQ(opened.index.EntryCount(), 3);
  // A ".ts" file starts the ring afresh.
  opened.reader.Close();
  // The source kind decides, not the file name: a.sd read as kSourceTsFile gives 3 again instead
  // of 6.
  opened.Read({kSourceTsFile, 0, a});
  EXPECT_EQ(opened.index.EntryCount(), 3);
}

TEST_F(BackupIndexTest, RingPositionWrapsAfter8192Slots) {
  CardFixture card;
  const WallSeconds start = MakeWall(2026, 2, 1, 0, 0, 0);
  // 4200 slots fit into the ring once but not twice. The blocks hold no chunks, so each entry is
  // filled in by hand.
  for (int k = 0; k < 4200; ++k) {
    FixtureBlock block;
    block.blockSeq = std::uint32_t(k + 1);
    BlockIndexEntry e;
    InitIndexEntry(&e, block.blockSeq, 0, 0, card.cardId);
    // Full blocks of 1024 chunks that join without a gap: 1 to 1024, then 1025 to 2048. The times
    // keep step, one minute per block, so the list stays in order.
    e.firstChunkSeq = std::uint32_t(k * 1024 + 1);
    e.lastChunkSeq = std::uint32_t(k * 1024 + 1024);
    e.startTime = WallToCardTime(start + k * 60);
    e.endTime = WallToCardTime(start + k * 60 + 59);
    block.entry = e;
    card.blocks.push_back(block);
  }
  const std::string path = WriteBackup(card, m_dir, "many.sd");
  OpenedIndex opened;
  opened.Read({kSourceSdFile, 0, path});
  ASSERT_EQ(opened.entries.size(), 4200u);
  opened.reader.Close();
  opened.Read({kSourceSdFile, 0, path});
  // 8400 - 8192 = 208: EntryCount is a position in the ring, not the number of entries read.
  EXPECT_EQ(opened.index.EntryCount(), (4200 + 4200) % 8192);
}

TEST_F(BackupIndexTest, BadFilesSayWhatIsWrong) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* message;
  };
  // 4 << 20 bytes are 8192 slots of 512, enough for the index to be read, so the fault has to be
  // found in the entries. The loop puts the magic at the start of each slot, and the filler behind
  // it does not form a matching check word.
  std::string magicOnly(4 << 20, 'A');
  for (std::size_t at = 0; at < magicOnly.size(); at += 512) magicOnly.replace(at, 4, "\xFE\xFE\xFE\xFE");
  const Case cases[] = {
      {"empty file", "", "cannot read the index"},
      {"shorter than its index", std::string(100000, '\xFE'), "cannot read the index"},
      {"zeros", std::string(4 << 20, '\0'), "holds no valid index entry"},
      {"magic without a check", magicOnly, "holds no valid index entry"},
  };
  for (const auto& c : cases) {
    const std::string path = m_dir.File("bad.sd");
    // The unnamed stream closes at the end of this statement, so the bytes are on file before Read
    // opens it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
    OpenedIndex opened;
    opened.Read({kSourceSdFile, 0, path});
    EXPECT_EQ(opened.first, nullptr) << c.name;
    EXPECT_NE(opened.index.LastError().find(c.message), std::string::npos)
        << c.name << ": " << opened.index.LastError();
    EXPECT_FALSE(opened.reader.IsOpen()) << c.name << ": a failed read leaves the source closed";
  }
  OpenedIndex missing;
  missing.Read({kSourceSdFile, 0, m_dir.File("absent.sd")});
  EXPECT_NE(missing.index.LastError().find("absent.sd"), std::string::npos);
  OpenedIndex wrongKind;
  wrongKind.Read({kSourceAvi, 0, m_dir.File("x.avi")});
  EXPECT_EQ(wrongKind.first, nullptr);
}

// An older viewer's trim zeroed the slots of the events it cut off and kept
// their count: only the events with a time are listed.
TEST_F(BackupIndexTest, EventsWithoutATimeAreLeftOut) {
  CardFixture card = ScenarioCard("equal");
  FixtureBlock& block = card.blocks[1];
  BlockIndexEntry e = FixtureIndexEntry(card, block, false);
  // The one event with a time sits in the middle slot, so listing it takes both a new count of 1
  // and a move to slot 0.
  e.eventCount = 3;
  e.events[0] = EventSlot{};
  e.events[1] = EventSlot{block.chunks[4].seq, WallToCardTime(block.chunks[4].time), kEventButton};
  e.events[2] = EventSlot{};
  block.entry = e;
  OpenedIndex opened;
  opened.Read({kSourceSdFile, 0, WriteBackup(card, m_dir, "trimmed.sd")});
  ASSERT_EQ(opened.entries.size(), 3u);
  const BlockIndexEntry& listed = opened.entries[1]->rec;
  ASSERT_EQ(listed.eventCount, 1);
  EXPECT_EQ(listed.events[0].chunkSeq, block.chunks[4].seq);
  EXPECT_EQ(listed.events[0].type, kEventButton);
  EXPECT_EQ(CardTimeToTime(listed.events[0].time), block.chunks[4].time) << "read as UTC";
}

// Entries that pass their check word but cannot be true are left out and counted.
TEST_F(BackupIndexTest, ImpossibleEntriesAreLeftOutAndCounted) {
  const struct {
    const char* name;
    void (*spoil)(BlockIndexEntry*);
  } cases[] = {
      {"last chunk before the first", [](BlockIndexEntry* e) { e->lastChunkSeq = e->firstChunkSeq - 1; }},
      {"more chunks than a block", [](BlockIndexEntry* e) { e->lastChunkSeq = e->firstChunkSeq + 1024; }},
      {"closed without an end time", [](BlockIndexEntry* e) { e->endTime = CardTime{}; }},
  };
  for (const auto& c : cases) {
    CardFixture card = ScenarioCard("equal");
    BlockIndexEntry e = FixtureIndexEntry(card, card.blocks[1], false);
    c.spoil(&e);
    card.blocks[1].entry = e;
    OpenedIndex opened;
    opened.Read({kSourceSdFile, 0, WriteBackup(card, m_dir, "spoilt.sd")});
    EXPECT_EQ(Shape(opened.entries), (Strings{"1:1-16", "3:33-48"})) << c.name;
    EXPECT_EQ(opened.index.Note(), "1 damaged index entry was left out") << c.name;
  }
  OpenedIndex sound;
  sound.Read({kSourceSdFile, 0, WriteBackup(ScenarioCard("equal"), m_dir, "sound.sd")});
  EXPECT_EQ(sound.index.Note(), "");
}

// A backup file cut short lists its blocks past the cut as missing and says
// so; the play of such a block is refused with the reason.
TEST_F(BackupIndexTest, BlocksPastTheEndOfACutFileAreMarkedMissing) {
  const std::string path = WriteBackup(ScenarioCard("equal"), m_dir, "cut.sd");
  // Block 1 stays whole, block 2 keeps 100 bytes and block 3 nothing. A partly present block
  // counts as missing too, which makes the 2 in the note.
  std::filesystem::resize_file(path, std::uintmax_t(sdfile::kDataStart + card::kBlockSize + 100));
  OpenedIndex opened;
  opened.Read({kSourceSdFile, 0, path});
  ASSERT_EQ(Shape(opened.entries), (Strings{"1:1-16", "2:17-32", "3:33-48"}));
  EXPECT_FALSE(opened.entries[0]->missing);
  EXPECT_TRUE(opened.entries[1]->missing);
  EXPECT_TRUE(opened.entries[2]->missing);
  EXPECT_EQ(opened.index.Note(),
            "2 listed blocks lie past the end of the source (cut short?): their recordings cannot be played");
}
