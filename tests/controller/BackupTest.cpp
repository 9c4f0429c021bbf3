/*
 * Checks backups of recorded blocks into ".sd" files, from a card image mapped as disk 4 and from
 * other backup files. EngBackup only checks the request and starts the run; the outcome is known
 * after WaitForEnd and is read with EngGetRunResult, and EngStop closes the run. Most tests then
 * open the written file through the engine again, so the check is what a user would find in it.
 * The disk mapping is shared by the process, and tests that map a card clear it at their end.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/storage/CardLayout.h"
#include "platform/AtomicFile.h"
#include "platform/DiskRegistry.h"
#include "tests/support/EngineDriver.h"
#include "tests/support/SmallFileSystem.h"
#include "tests/support/PollUntil.h"
#include "tests/support/TempDir.h"
#include "tools/fixture/Scenarios.h"

namespace fs = std::filesystem;

namespace {
// Blocks of 64 chunks on a card image mapped as disk 4.
std::string MakeCard(const TempDir& dir, int blocks, int chunksPerBlock = 64) {
  // An ASSERT cannot be used in a function that returns a value, so a failed image is reported
  // with EXPECT and the test goes on.
  CardFixture card;
  card.blockCount = 16;
  card.blocks = MakeBlocks({0, 1, 1, MakeWall(2026, 5, 14, 8, 0, 0), blocks, chunksPerBlock, 2, 4});
  std::string error;
  const std::string path = dir.File("card.img");
  EXPECT_TRUE(WriteCardImage(card, path, &error)) << error;
  MapDisk(4, path);
  return path;
}

}  // namespace

TEST(Backup, ACardBackupReopensAsTheSameBlocksByteForByte) {
  TempDir dir;
  const std::string image = MakeCard(dir, 3);
  Engine engine;
  const auto blocks = engine.Open("tov2://4");
  ASSERT_EQ(blocks.size(), 3u);
  const std::string target = dir.File("out/2026-05-14-08-00-00.sd");
  // A true result means the run has started, not that the file is complete.
  ASSERT_TRUE(EngBackup(engine.ctrl, target, blocks.data(), 3)) << EngGetLastError(engine.ctrl);
  ASSERT_TRUE(engine.WaitForEnd());
  const RunResult r = EngGetRunResult(engine.ctrl);
  EXPECT_EQ(r.kind, RunKind::Backup);
  EXPECT_EQ(r.state, RunState::Completed) << r.message;
  EXPECT_EQ(engine.messages.Count(WM_TRAILER_READY), 3 * 64) << "one progress message per chunk copied";
  std::vector<std::int64_t> from;
  for (const LoadedEntry* e : blocks) from.push_back(e->dataPos);
  EngStop(engine.ctrl);

  const auto copied = engine.Open(target);
  ASSERT_EQ(copied.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(copied[k]->rec.blockSeq, k + 1);
    EXPECT_EQ(copied[k]->Start(), blocks[k]->Start());
    // Only the 64 chunks recorded in a block are compared, not the whole space reserved for it.
    EXPECT_TRUE(ReadBytes(target, copied[k]->dataPos, 64 * card::kChunkSize) ==
                ReadBytes(image, from[k], 64 * card::kChunkSize))
        << "block " << k << " is the card's, byte for byte";
  }
  EXPECT_EQ(ReadBytes(target, sdfile::kHeaderCopy, 4), "\xBA\xBA\xBA\xBA") << "a card's backup keeps its header";
  ClearDisks();
}

TEST(Backup, AStoppedBackupListsOnlyTheBlocksItCopiedWhole) {
  TempDir dir;
  MakeCard(dir, 3);
  CNlpCtrl* ctrl = EngCreate();
  // The 84th progress message belongs to the 20th chunk of the second block. Holding the engine
  // there makes the stop fall inside a block every time, instead of depending on the speed of the
  // disk.
  HoldAtTrailer target(64 + 20, &ctrl);  // in the second block
  EngSetNotifyWindow(ctrl, &target, 0);
  std::vector<const LoadedEntry*> blocks;
  EngOpenSource(ctrl, "tov2://4");
  // The limit of three leaves out the entry that follows the recorded blocks, which stands for a
  // block not yet written.
  for (const LoadedEntry* e = EngReadIndex(ctrl); e && blocks.size() < 3; e = EngNextEntry(ctrl, e)) blocks.push_back(e);
  const std::string path = dir.File("stopped.sd");
  ASSERT_TRUE(EngBackup(ctrl, path, blocks.data(), 3));
  // The stop must come after the run has reached the held message; an earlier one could end the
  // backup before the first block was whole.
  ASSERT_TRUE(PollUntil([&] { return target.m_held.load(); })) << "the backup reaches the second block";
  EngStop(ctrl);
  const RunResult r = EngGetRunResult(ctrl);
  EXPECT_EQ(r.state, RunState::Stopped);
  // The block in progress is not counted, and the reopened file below lists just the first.
  EXPECT_NE(r.message.find("1 of 3"), std::string::npos) << r.message;
  EXPECT_EQ(target.Count(WM_DATA_END), 0) << "a stop posts no end of data";
  EngDestroy(ctrl);

  Engine engine;
  EXPECT_EQ(engine.Open(path).size(), 1u);
  ClearDisks();
}

TEST(Backup, RefusesWhatCannotBeBackedUp) {
  TempDir dir;
  MakeCard(dir, 2);
  Engine engine;
  const auto blocks = engine.Open("tov2://4");
  ASSERT_EQ(blocks.size(), 2u);
  // The first three refusals are an empty path, no blocks at all and a name that does not end in
  // ".sd".
  EXPECT_FALSE(EngBackup(engine.ctrl, "", blocks.data(), 2));
  EXPECT_FALSE(EngBackup(engine.ctrl, dir.File("a.sd"), blocks.data(), 0));
  EXPECT_FALSE(EngBackup(engine.ctrl, dir.File("a.avi"), blocks.data(), 2));
  // The same block repeated is enough here, since the count alone is checked: 8193 is one more
  // than the index can hold.
  std::vector<const LoadedEntry*> tooMany(8193, blocks[0]);
  EXPECT_FALSE(EngBackup(engine.ctrl, dir.File("a.sd"), tooMany.data(), int(tooMany.size())))
      << "a backup file's index holds 8192 blocks";
  EXPECT_NE(EngGetLastError(engine.ctrl).find("8192"), std::string::npos);
  // A folder name of 300 characters is longer than common file systems allow, so the target's
  // folder cannot be made.
  EXPECT_FALSE(EngBackup(engine.ctrl, dir.File("missing/") + std::string(300, 'x') + "/a.sd", blocks.data(), 2));
  EXPECT_FALSE(engine.ctrl->m_playing.load()) << "a refused start leaves nothing running";
  EXPECT_FALSE(fs::exists(dir.File("a.sd")));

  // The source currently open decides as well: the blocks are the ones listed before, but the
  // backup is refused because of what was opened last.
  EngOpenSource(engine.ctrl, dir.File("trip.ts"));
  EXPECT_FALSE(EngBackup(engine.ctrl, dir.File("b.sd"), blocks.data(), 2)) << "\".ts\" files are not backed up";
  EngOpenSource(engine.ctrl, "tov2://x");
  EXPECT_FALSE(EngBackup(engine.ctrl, dir.File("b.sd"), blocks.data(), 2)) << "names no disk";
  ClearDisks();
}

TEST(Backup, AFullFileSystemEndsWithAReportedErrorAndNoFile) {
  TempDir dir;
  MakeCard(dir, 3, 1024);  // 48 MiB to copy
  SmallFileSystem small;
  // Mount returns the reason if no small file system can be set up here, and the test is then
  // skipped instead of failing.
  const std::string why = small.Mount(20 << 20);
  if (!why.empty()) GTEST_SKIP() << why;
  Engine engine;
  const auto blocks = engine.Open("tov2://4");
  ASSERT_EQ(blocks.size(), 3u);
  // The 20 MiB are too few for the 48 MiB of the blocks, but the start still succeeds. The lack of
  // space only shows while copying and is reported in the result.
  ASSERT_TRUE(EngBackup(engine.ctrl, small.File("full.sd"), blocks.data(), 3));
  ASSERT_TRUE(engine.WaitForEnd());
  const RunResult r = EngGetRunResult(engine.ctrl);
  EXPECT_EQ(r.state, RunState::Failed);
  EXPECT_NE(r.message.find("No space left"), std::string::npos) << r.message;
  EngStop(engine.ctrl);
  EXPECT_EQ(EngGetRunResult(engine.ctrl).state, RunState::Failed) << "a stop after the end changes nothing";
  // The unfinished file is removed, unlike after a stop, where the blocks already copied stay
  // usable.
  EXPECT_TRUE(fs::is_empty(small.path())) << "no file that looks like a backup";
  ClearDisks();
}

// The recordings dialog's backup of rows from two backup files: the blocks of
// both, each with its file in the path list, into one ".sd".
TEST(Backup, BlocksOfSeveralBackupFilesGoIntoOneFile) {
  TempDir dir;
  CardFixture a, b;
  a.blocks = MakeBlocks({0, 1, 1, MakeWall(2026, 5, 14, 8, 0, 0), 2, 32, 2, 4});
  b.blocks = MakeBlocks({0, 7, 500, MakeWall(2026, 5, 15, 9, 0, 0), 2, 32, 2, 4});
  WriteBackupFile(a, dir, "a.sd");
  WriteBackupFile(b, dir, "b.sd");
  Engine engine;
  EngResetEntryCount(engine.ctrl);
  auto blocks = engine.Open(dir.File("a.sd"));
  const auto fromB = engine.Open(dir.File("b.sd"));
  ASSERT_EQ(blocks.size(), 2u);
  ASSERT_EQ(fromB.size(), 2u);
  blocks.insert(blocks.end(), fromB.begin(), fromB.end());
  EngClearPaths(engine.ctrl);
  // The path list runs in step with the block list: entry n names the file that holds block n, so
  // a file is repeated for each of its blocks.
  for (const char* file : {"a.sd", "a.sd", "b.sd", "b.sd"}) EngAddPath(engine.ctrl, dir.File(file));
  EngOpenSource(engine.ctrl, dir.File("a.sd"));
  ASSERT_NE(EngReadIndex(engine.ctrl), nullptr);
  const std::string target = dir.File("both.sd");
  ASSERT_TRUE(EngBackup(engine.ctrl, target, blocks.data(), 4));
  ASSERT_TRUE(engine.WaitForEnd());
  const RunResult r = EngGetRunResult(engine.ctrl);
  ASSERT_EQ(r.state, RunState::Completed) << r.message;
  EngStop(engine.ctrl);
  EngResetEntryCount(engine.ctrl);

  const auto copied = engine.Open(target);
  std::vector<std::uint32_t> seqs;
  for (const LoadedEntry* e : copied) seqs.push_back(e->rec.blockSeq);
  // The second file's recording starts at sequence number 7. The blocks keep their own numbers in
  // the common file and are not counted anew.
  EXPECT_EQ(seqs, (std::vector<std::uint32_t>{1, 2, 7, 8}));
  for (std::size_t k = 0; k < copied.size() && k < 4; ++k) {
    const std::string from = dir.File(k < 2 ? "a.sd" : "b.sd");
    // Within its own file a block is the first or the second, hence k % 2. Block 3 is the second
    // of "b.sd" and starts one block size after the data start.
    const std::int64_t at = sdfile::kDataStart + std::int64_t(k % 2) * card::kBlockSize;
    EXPECT_TRUE(ReadBytes(target, copied[k]->dataPos, 32 * card::kChunkSize) ==
                ReadBytes(from, at, 32 * card::kChunkSize))
        << "block " << k << " is the file's own, byte for byte";
  }
}

// The recorder's last chunk of a block can be a chunk of an older recording
// (power lost before it was written): the backup must still play to its end.
TEST(Backup, ABackupWhoseLastChunkWasNotCopiedPlaysToItsEnd) {
  TempDir dir;
  CardFixture card;
  card.blockCount = 16;
  card.blocks = MakeBlocks({0, 1, 1, MakeWall(2026, 5, 14, 8, 0, 0), 2, 64, 2, 4});
  FixtureChunk& last = card.blocks[1].chunks.back();
  // The block's index entry keeps the real last sequence number while the chunk itself gets 9000.
  // The index thus promises 64 chunks, and the last one belongs to another recording.
  card.blocks[1].lastSeqOverride = last.seq;
  last.seq = 9000;
  std::string error;
  ASSERT_TRUE(WriteCardImage(card, dir.File("card.img"), &error)) << error;
  MapDisk(4, dir.File("card.img"));
  Engine engine;
  const auto blocks = engine.Open("tov2://4");
  ASSERT_EQ(blocks.size(), 2u);
  const std::string target = dir.File("tail.sd");
  ASSERT_TRUE(EngBackup(engine.ctrl, target, blocks.data(), 2));
  ASSERT_TRUE(engine.WaitForEnd());
  ASSERT_EQ(EngGetRunResult(engine.ctrl).state, RunState::Completed) << EngGetRunResult(engine.ctrl).message;
  EngStop(engine.ctrl);
  // The size covers the first block's full space and all 64 chunks of the second. Without the
  // place for the last chunk, playback would try to read past the end of the file.
  EXPECT_GE(std::int64_t(fs::file_size(target)), sdfile::kDataStart + card::kBlockSize + 64 * card::kChunkSize)
      << "the place of the chunk not copied is in the file";

  const auto copied = engine.Open(target);
  ASSERT_EQ(copied.size(), 2u);
  for (int c = 0; c < kChannelCount; ++c) EngSetChannelAudio(engine.ctrl, false, c);
  // The backup's messages are dropped first, so the end waited for below is that of the playback.
  engine.messages.Clear();
  ASSERT_TRUE(EngPlay(engine.ctrl, copied[0], 0));
  EXPECT_TRUE(engine.WaitForEnd()) << "the end of the data, not a failed read";
  ClearDisks();
}

// The speculative block after the newest holds nothing yet: backing it up
// is refused as its export is. Blocks chosen latest first are written in
// time order, so the backup lists exactly them and no block being written.
TEST(Backup, TheBackupHoldsExactlyTheRecordedBlocksChosenInTimeOrder) {
  TempDir dir;
  MakeCard(dir, 3);
  Engine engine;
  std::vector<const LoadedEntry*> all;
  EngOpenSource(engine.ctrl, "tov2://4");
  for (const LoadedEntry* e = EngReadIndex(engine.ctrl); e; e = EngNextEntry(engine.ctrl, e)) all.push_back(e);
  // Three recorded blocks and the one that would be written next make four entries.
  ASSERT_EQ(all.size(), 4u);
  ASSERT_TRUE(all.back()->speculative);

  const std::string nothing = dir.File("next.sd");
  // The start is accepted even for this block. That it holds no data is found during the run,
  // which then fails and leaves no file.
  ASSERT_TRUE(EngBackup(engine.ctrl, nothing, &all.back(), 1));
  ASSERT_TRUE(engine.WaitForEnd());
  const RunResult r = EngGetRunResult(engine.ctrl);
  EXPECT_EQ(r.state, RunState::Failed) << "nothing recorded, nothing completed";
  EXPECT_NE(r.message.find("no recorded data"), std::string::npos) << r.message;
  EngStop(engine.ctrl);
  EXPECT_FALSE(fs::exists(nothing));

  const std::string target = dir.File("reversed.sd");
  // The blocks are handed over as 3, 1, 2. The expected list shows them sorted as 1, 2, 3, each
  // stored at the place that fits its position.
  const LoadedEntry* chosen[] = {all[2], all[0], all[1]};
  engine.messages.Clear();
  ASSERT_TRUE(EngBackup(engine.ctrl, target, chosen, 3));
  ASSERT_TRUE(engine.WaitForEnd());
  ASSERT_EQ(EngGetRunResult(engine.ctrl).state, RunState::Completed) << EngGetRunResult(engine.ctrl).message;
  EngStop(engine.ctrl);
  std::vector<std::string> listed;
  EngOpenSource(engine.ctrl, target);
  // The loop has no limit, so an extra entry would show up. Each entry is written as sequence
  // number, a star if it is speculative, and its place in the file: "2@1" is block 2 in the second
  // place.
  for (const LoadedEntry* e = EngReadIndex(engine.ctrl); e; e = EngNextEntry(engine.ctrl, e))
    listed.push_back(std::to_string(e->rec.blockSeq) + (e->speculative ? "*" : "") + "@" +
                     std::to_string((e->dataPos - sdfile::kDataStart) / card::kBlockSize));
  EXPECT_EQ(listed, (std::vector<std::string>{"1@0", "2@1", "3@2"}));
  ClearDisks();
}
