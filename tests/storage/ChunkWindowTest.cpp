// Chunk runs: every chunk handed out is the one asked for, whichever way a
// walk goes, a long walk takes few requests, a jump reads little, and the
// end of a short file costs no chunk that is there.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

#include "engine/storage/CardLayout.h"
#include "engine/storage/ChunkWindow.h"
#include "platform/ReadPacing.h"
#include "tests/support/TempDir.h"

namespace {
// A file of `blocks` blocks and then `extraChunks` chunks, each chunk's
// words holding its number in the file.
std::string WriteChunks(const TempDir& dir, int blocks, int extraChunks) {
  const std::string path = dir.File("chunks.bin");
  std::ofstream f(path, std::ios::binary);
  std::vector<std::uint32_t> chunk(std::size_t(card::kChunkSize) / 4);
  for (int n = 0; n < blocks * int(card::kChunksPerBlock) + extraChunks; ++n) {
    std::fill(chunk.begin(), chunk.end(), std::uint32_t(n));
    f.write(reinterpret_cast<const char*>(chunk.data()), std::streamsize(card::kChunkSize));
  }
  return path;
}

std::uint32_t First(const std::uint8_t* chunk) {
  std::uint32_t v = 0;
  std::memcpy(&v, chunk, sizeof v);
  return v;
}
}  // namespace

TEST(ChunkWindow, WalksEitherWayInFewRequestsAndAJumpReadsLittle) {
  TempDir dir;
  CStoReader reader;
  ASSERT_TRUE(reader.OpenFile(WriteChunks(dir, 2, 0), CStoReader::kRead));
  const int last = int(card::kChunksPerBlock) - 1;
  for (bool backward : {false, true}) {
    SCOPED_TRACE(backward ? "backward" : "forward");
    CChunkWindow window;
    const std::int64_t block = card::kBlockSize;  // the second block
    const ReadCounts before = ReadCountsSoFar();
    for (int i = 0; i <= last; ++i) {
      const int chunk = backward ? last - i : i;
      const std::uint8_t* bytes = window.Walk(reader, block, chunk, last, backward, 64);
      ASSERT_NE(bytes, nullptr) << chunk;
      ASSERT_EQ(First(bytes), std::uint32_t(card::kChunksPerBlock + chunk));
      ASSERT_EQ(First(bytes + card::kChunkSize - 4), std::uint32_t(card::kChunksPerBlock + chunk));
    }
    EXPECT_LT(ReadCountsSoFar().requests - before.requests, 24);

    // A jump (a seek) reads a short run, then a step back from it the run before.
    const ReadCounts jump = ReadCountsSoFar();
    ASSERT_NE(window.Walk(reader, 0, 500, last, false, 64), nullptr);
    EXPECT_LE(ReadCountsSoFar().bytes - jump.bytes, CChunkWindow::kFirstRun * card::kChunkSize);
    const std::uint8_t* before500 = window.Walk(reader, 0, 499, last, false, 64);
    ASSERT_NE(before500, nullptr);
    EXPECT_EQ(First(before500), 499u);
    EXPECT_EQ(First(window.Walk(reader, 0, 500, last, false, 64)), 500u);
  }
}

TEST(ChunkWindow, AShortFileGivesEveryChunkItHoldsAndNoneBeyond) {
  TempDir dir;
  CStoReader reader;
  ASSERT_TRUE(reader.OpenFile(WriteChunks(dir, 0, 10), CStoReader::kRead));
  CChunkWindow window;
  const int last = int(card::kChunksPerBlock) - 1;
  for (int chunk = 0; chunk < 10; ++chunk) {
    const std::uint8_t* bytes = window.Walk(reader, 0, chunk, last, false, 64);
    ASSERT_NE(bytes, nullptr) << chunk;
    EXPECT_EQ(First(bytes), std::uint32_t(chunk));
  }
  EXPECT_EQ(window.Walk(reader, 0, 10, last, false, 64), nullptr);
  // Backward from the end, past which no run can be read.
  CChunkWindow back;
  for (int chunk = 9; chunk >= 0; --chunk) {
    const std::uint8_t* bytes = back.Walk(reader, 0, chunk, last, true, 64);
    ASSERT_NE(bytes, nullptr) << chunk;
    EXPECT_EQ(First(bytes), std::uint32_t(chunk));
  }
}
