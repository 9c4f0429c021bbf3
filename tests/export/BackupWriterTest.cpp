/*
 * Drives CBackupWriter through the sequence Open, then BeginBlock, WriteChunk or SkipChunk and
 * EndBlock for each block, then Finish, and checks both the bytes of the file and what a card
 * index reads from it. CopyBlocks plays the part of the copying thread and Opened that of a later
 * reader. Finish is where a run's outcome shows: completed, stopped with only the whole blocks
 * listed, or failed with a message and no file. Full and read-only targets come from small mounted
 * file systems, and those checks are skipped where mounting is not possible.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/export/BackupWriter.h"
#include "engine/storage/ByteOrder.h"
#include "engine/storage/CardIndex.h"
#include "engine/storage/CardLayout.h"
#include "platform/AtomicFile.h"
#include "platform/DiskRegistry.h"
#include "tests/support/SmallFileSystem.h"
#include "tests/support/TempDir.h"
#include "tools/fixture/IndexListing.h"
#include "tools/fixture/Scenarios.h"

namespace fs = std::filesystem;

namespace {
struct Opened {
  // Declared before index, which is built from it: members are initialised in the order of their
  // declaration.
  CStoReader reader;
  CCardIndex index{reader, this};
  std::vector<const LoadedEntry*> entries;  // without the speculative one
  // Adds to entries without clearing them, so each Opened reads one source. The pointers are
  // borrowed and are not freed here.
  void Read(const SourceLocation& where) {
    for (const LoadedEntry* e : WalkEntries(index, index.ReadCardIndex(where)))
      if (!e->speculative) entries.push_back(e);
  }
};

std::string Bytes(const std::string& path, std::int64_t at, std::size_t n) {
  std::ifstream f(path, std::ios::binary);
  f.seekg(at);
  std::string s(n, '\0');
  f.read(s.data(), std::streamsize(n));
  // A short read gives an empty string and not the zero-filled buffer; otherwise reading past the
  // end of the file would pass for a run of zeros.
  return f ? s : std::string();
}

// Copies the listed blocks chunk by chunk as the source thread does, stopping
// after `stopAfter` chunks in all (-1: copy everything).
void CopyBlocks(CBackupWriter& w, Opened& src, const std::vector<const LoadedEntry*>& list, int stopAfter = -1) {
  std::vector<std::uint8_t> chunk(card::kChunkSize);
  // Runs on across the blocks and counts skipped chunks too, so a stopAfter of 37 with blocks of
  // 16 chunks ends the copy five chunks into the third block.
  int copied = 0;
  for (const LoadedEntry* e : list) {
    ASSERT_TRUE(w.BeginBlock(e->rec));
    for (std::uint32_t j = 0; j <= e->rec.lastChunkSeq - e->rec.firstChunkSeq; ++j, ++copied) {
      // Leaves without EndBlock, so the writer sees the block as begun but not whole.
      if (copied == stopAfter) return;
      ASSERT_TRUE(src.reader.Seek(e->dataPos + std::int64_t(j) * card::kChunkSize));
      ASSERT_TRUE(src.reader.Read(chunk.data(), chunk.size()));
      ChunkTrailer t;
      std::memcpy(&t, chunk.data() + card::kChunkStreamBytes, sizeof t);
      // A chunk belongs to the block only if its trailer is valid for this card and its number is
      // the block's first plus its place. Chunk 5 of a block that starts at 17 must carry 22;
      // anything else was left by another recording and is skipped, which still uses up its place.
      const bool inSequence = IsValidChunkTrailer(t, e->rec.cardId) && LoadBE32(&t.chunkSeq) == e->rec.firstChunkSeq + j;
      ASSERT_TRUE(inSequence ? w.WriteChunk(chunk.data()) : w.SkipChunk());
    }
    w.EndBlock();
  }
}
}  // namespace

TEST(BackupWriter, CopiesChosenBlocksIntoAFileThatOpensAsTheSameRecording) {
  TempDir dir;
  const CardFixture card = ScenarioCard("stale-chunk");
  std::string error;
  ASSERT_TRUE(WriteCardImage(card, dir.File("card.img"), &error)) << error;
  // Makes the image readable as disk 6, the number in the source location below. The mapping
  // outlives this scope, hence ClearDisks at the end.
  MapDisk(6, dir.File("card.img"));
  Opened src;
  src.Read({kSourceCard, 6, {}});
  ASSERT_EQ(src.entries.size(), 3u);

  const std::string target = dir.File("trip.sd");
  CBackupWriter w;
  ASSERT_TRUE(w.Open(target, 3));
  CopyBlocks(w, src, src.entries);
  EXPECT_FALSE(fs::exists(target)) << "the backup keeps a temporary name until its index is written";
  const RunResult r = w.Finish(true, &src.index.Header());
  ASSERT_EQ(r.state, RunState::Completed) << r.message;
  EXPECT_EQ(dir.Entries(), (std::set<std::string>{"card.img", "trip.sd"})) << "no temporary file is left";

  // Entries 0..2 in card order with fresh checks, then nothing.
  for (int k = 0; k < 3; ++k) {
    BlockIndexEntry stored;
    std::memcpy(&stored, Bytes(target, k * 512, 512).data(), 512);
    // The entry is checked as it lies in the file and swapped only afterwards, when its fields are
    // compared as numbers.
    EXPECT_TRUE(IsValidIndexEntry(stored, card.cardId)) << "entry " << k;
    SwapIndexEntry(&stored);
    EXPECT_EQ(stored.blockSeq, src.entries[std::size_t(k)]->rec.blockSeq);
  }
  EXPECT_EQ(Bytes(target, 3 * 512, 512), std::string(512, '\0'));
  EXPECT_EQ(Bytes(target, sdfile::kHeaderCopy, 512),
            std::string(reinterpret_cast<const char*>(&src.index.Header()), 512));
  for (int k = 0; k < 3; ++k) {
    const std::int64_t from = src.entries[std::size_t(k)]->dataPos;
    // Blocks lie one after another in the order they were copied, a full block size apart,
    // wherever they were on the card.
    const std::int64_t to = sdfile::kDataStart + k * card::kBlockSize;
    for (int j = 0; j < 16; ++j) {
      const std::string copy = Bytes(target, to + j * card::kChunkSize, card::kChunkSize);
      if (k == 1 && j == 5)
        EXPECT_EQ(copy, std::string(card::kChunkSize, '\0')) << "the older recording's chunk is not copied";
      else
        EXPECT_EQ(copy, Bytes(dir.File("card.img"), from + j * card::kChunkSize, card::kChunkSize))
            << "block " << k << " chunk " << j;
    }
  }

  // Reading the result through the same index code shows that sequence numbers and times survive,
  // not just the bytes.
  Opened backup;
  backup.Read({kSourceSdFile, 0, target});
  ASSERT_EQ(backup.entries.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(backup.entries[k]->rec.blockSeq, src.entries[k]->rec.blockSeq);
    EXPECT_EQ(backup.entries[k]->Start(), src.entries[k]->Start());
    EXPECT_EQ(backup.entries[k]->End(), src.entries[k]->End());
  }
  ClearDisks();
}

TEST(BackupWriter, ReplacesAnOlderFileAndIndexesOnlyTheBlocksCopiedWhole) {
  TempDir dir;
  CardFixture big = ScenarioCard("equal");
  std::string error;
  const std::string target = dir.File("again.sd");
  ASSERT_TRUE(WriteSdFile(big, target, false, &error)) << error;  // an older, longer backup
  // Taken before the new backup is made; a smaller file afterwards shows that the old one was
  // replaced and not written over in place.
  const auto olderSize = fs::file_size(target);

  Opened src;
  src.Read({kSourceSdFile, 0, target});
  ASSERT_EQ(src.entries.size(), 3u);
  // The source is the file being replaced: the copy goes to a new file and
  // the old one stays readable until the rename.
  CBackupWriter w;
  ASSERT_TRUE(w.Open(target, 3));
  CopyBlocks(w, src, src.entries, 16 * 2 + 5);  // stopped in the third block
  const RunResult r = w.Finish(false, nullptr);
  EXPECT_EQ(r.state, RunState::Stopped);
  EXPECT_NE(r.message.find("2 of 3"), std::string::npos) << r.message;
  EXPECT_LT(fs::file_size(target), olderSize);

  Opened reopened;
  reopened.Read({kSourceSdFile, 0, target});
  ASSERT_EQ(reopened.entries.size(), 2u) << "no slot of the older file and no half block is listed";
  EXPECT_EQ(Bytes(target, sdfile::kHeaderCopy, 512), std::string(512, '\0')) << "no header from a backup file";
}

TEST(BackupWriter, FailuresLeaveNoFile) {
  TempDir dir;
  std::vector<std::uint8_t> chunk(card::kChunkSize, 0x5A);
  BlockIndexEntry entry{};
  InitIndexEntry(&entry, 1, 0, 0, 7);

  CBackupWriter nothing;
  // The second argument is the number of blocks the run sets out to copy; here none follows.
  ASSERT_TRUE(nothing.Open(dir.File("empty.sd"), 1));
  EXPECT_EQ(nothing.Finish(false, nullptr).state, RunState::Failed) << "no block copied";

  CBackupWriter unreadable;
  ASSERT_TRUE(unreadable.Open(dir.File("unreadable.sd"), 2));
  ASSERT_TRUE(unreadable.BeginBlock(entry));
  ASSERT_TRUE(unreadable.WriteChunk(chunk.data()));
  unreadable.EndBlock();
  // One block is whole and Finish is told true, yet the noted failure decides the outcome, and its
  // text comes back unchanged.
  unreadable.NoteSourceFailure("Cannot read the card");
  const RunResult r = unreadable.Finish(true, nullptr);
  EXPECT_EQ(r.state, RunState::Failed);
  EXPECT_EQ(r.message, "Cannot read the card");

  CBackupWriter missing;
  // After a refused Open, Finish may still be called and reports the failure, so a caller can take
  // its result in one place.
  EXPECT_FALSE(missing.Open(dir.File("no/such/folder.sd"), 1));
  EXPECT_EQ(missing.Finish(true, nullptr).state, RunState::Failed);
  EXPECT_TRUE(fs::is_empty(dir.path()));

  // Kept last, so that the checks above have run even where the mount is refused and the test is
  // skipped.
  SmallFileSystem small;
  const std::string why = small.Mount(4 << 20);
  if (!why.empty()) GTEST_SKIP() << why;
  CBackupWriter full;
  ASSERT_TRUE(full.Open(small.File("full.sd"), 1));
  ASSERT_TRUE(full.BeginBlock(entry));
  bool wrote = true;
  // Stops at the first refused write. Neither EndBlock nor NoteSourceFailure follows: the writer
  // has to remember the error itself until Finish.
  for (int j = 0; j < card::kChunksPerBlock && wrote; ++j) wrote = full.WriteChunk(chunk.data());
  EXPECT_FALSE(wrote) << "16 MiB cannot fit on a 4 MiB file system";
  const RunResult f = full.Finish(true, nullptr);
  EXPECT_EQ(f.state, RunState::Failed);
  EXPECT_NE(f.message.find("No space left"), std::string::npos) << f.message;
  EXPECT_TRUE(fs::is_empty(small.path()));
}

// A target that cannot be made says why, in the system's words.
TEST(BackupWriter, ATargetThatCannotBeCreatedSaysWhy) {
  TempDir dir;
  // The temporary stream is closed at the end of the statement, so the plain file exists before it
  // is used as if it were a folder.
  std::ofstream(dir.File("plain")) << "a file, not a folder";
  SmallFileSystem readOnly;
  const std::string why = readOnly.Mount(1 << 20, /*readOnly=*/true);
  if (!why.empty()) GTEST_SKIP() << why;
  const struct {
    std::string target;
    const char* cause;
  } cases[] = {
      {readOnly.File("b.sd"), "Read-only file system"},
      {dir.File("plain/b.sd"), "Not a directory"},
  };
  for (const auto& c : cases) {
    CBackupWriter w;
    // Open only says no; the cause is read from Finish.
    EXPECT_FALSE(w.Open(c.target, 1)) << c.target;
    const RunResult r = w.Finish(true, nullptr);
    EXPECT_EQ(r.state, RunState::Failed);
    EXPECT_NE(r.message.find("Cannot create the backup file " + c.target + ": "), std::string::npos) << r.message;
    EXPECT_NE(r.message.find(c.cause), std::string::npos) << r.message;
  }
}

// A block of which no chunk was copied (the speculative block after the
// newest) is neither listed nor written: alone it fails the backup.
TEST(BackupWriter, ABlockWithoutACopiedChunkIsNotKept) {
  TempDir dir;
  std::vector<std::uint8_t> chunk(card::kChunkSize, 0x5A);
  BlockIndexEntry entry{};
  InitIndexEntry(&entry, 1, 0, 0, 7);
  // The skipped chunks come first, then the written ones, so a block can begin with places that
  // hold nothing of its own.
  const auto copy = [&](CBackupWriter& w, int chunks, int skipped) {
    ASSERT_TRUE(w.BeginBlock(entry));
    for (int j = 0; j < skipped; ++j) ASSERT_TRUE(w.SkipChunk());
    for (int j = 0; j < chunks; ++j) ASSERT_TRUE(w.WriteChunk(chunk.data()));
    w.EndBlock();
  };

  CBackupWriter empty;
  ASSERT_TRUE(empty.Open(dir.File("empty.sd"), 1));
  // Every place of the block is skipped, so EndBlock has nothing to keep.
  copy(empty, 0, card::kChunksPerBlock);
  const RunResult r = empty.Finish(true, nullptr);
  EXPECT_EQ(r.state, RunState::Failed) << "not completed";
  EXPECT_NE(r.message.find("no recorded data"), std::string::npos) << r.message;
  EXPECT_TRUE(fs::is_empty(dir.path()));

  CBackupWriter mixed;
  ASSERT_TRUE(mixed.Open(dir.File("mixed.sd"), 3));
  // Of the three blocks only the second has data. The 100 skips before it and the full block of
  // skips after it must take no room, so the file ends after 2 + 4 = 6 chunks and is not filled up
  // to a whole block.
  copy(mixed, 0, 100);
  copy(mixed, 4, 2);  // two chunks of another recording ahead of its own
  copy(mixed, 0, card::kChunksPerBlock);
  const RunResult m = mixed.Finish(true, nullptr);
  EXPECT_EQ(m.state, RunState::Stopped) << "one of three blocks was copied";
  EXPECT_EQ(std::int64_t(fs::file_size(dir.File("mixed.sd"))), sdfile::kDataStart + 6 * card::kChunkSize)
      << "the copied block sits first, its skipped chunks as zeros, and no empty block follows";
  EXPECT_EQ(Bytes(dir.File("mixed.sd"), sdfile::kDataStart, card::kChunkSize), std::string(card::kChunkSize, '\0'));
  Opened reopened;
  reopened.Read({kSourceSdFile, 0, dir.File("mixed.sd")});
  EXPECT_EQ(reopened.entries.size(), 1u);
}
