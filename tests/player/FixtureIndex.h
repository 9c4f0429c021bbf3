#pragma once
// Fixture cards and backup files opened through the engine's index reader,
// walked the way the player walks the engine's index.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/storage/CardIndex.h"
#include "platform/DiskRegistry.h"
#include "player/core/IndexWalker.h"
#include "tests/support/TempDir.h"
#include "tools/fixture/CardFixture.h"
#include "tools/fixture/Scenarios.h"

struct FixtureIndex {
  CStoReader reader;
  CCardIndex index{reader, this};
  SourceLocation where;

  // Another source: the reader is closed and the next walk reads it.
  void Open(const SourceLocation& w) {
    reader.Close();
    where = w;
  }
  IndexWalker Walker() {
    return {[this] { return index.ReadCardIndex(where); }, [this](const LoadedEntry* e) { return index.NextEntry(e); }};
  }
};

inline std::string WriteBackupFile(const CardFixture& card, const TempDir& dir, const std::string& name) {
  std::string error;
  EXPECT_TRUE(WriteSdFile(card, dir.File(name), false, &error)) << error;
  return dir.File(name);
}

// 16 chunks at five a second: a block covers four card seconds, and the next
// block made by Block(k + 1, start + 3) starts in the second this one ends.
inline FixtureBlock Block(int k, WallSeconds start, std::uint16_t firstSlotType = kEventNone, bool eventStart = false,
                          bool locked = false) {
  FixtureBlock b = MakeBlocks({k, std::uint32_t(k + 1), std::uint32_t(k * 16 + 1), start, 1, 16, 1, 5})[0];
  b.chunks[0].eventType = firstSlotType;
  b.chunks[0].eventStart = eventStart;
  b.chunks[3].locked = locked;
  return b;
}
