/*
 * Turns a described card into a real file and reads its index back, so tests can compare the
 * entries found. OpenCardImage goes through a mapped disk number, while WriteBackup only writes
 * the file and returns its path. Shape reduces the entries to short strings.
 */
#pragma once
// Opens fixture cards and backup files through the index reader.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/storage/CardIndex.h"
#include "platform/DiskRegistry.h"
#include "tests/support/TempDir.h"
#include "tools/fixture/CardFixture.h"
#include "tools/fixture/IndexListing.h"

// The index is built from reader and this object's address, so reader is declared before it and
// OpenCardImage creates the whole object on the heap, where it stays put.
struct OpenedIndex {
  CStoReader reader;
  CCardIndex index{reader, this};
  const LoadedEntry* first = nullptr;
  std::vector<const LoadedEntry*> entries;

  void Read(const SourceLocation& where) {
    first = index.ReadCardIndex(where);
    entries = WalkEntries(index, first);
  }
};

// The disk number also names the image, so two cards in one directory need different numbers. The
// mapping remains after the return.
inline std::unique_ptr<OpenedIndex> OpenCardImage(const CardFixture& card, const TempDir& dir, int disk = 3) {
  const std::string path = dir.File("card" + std::to_string(disk) + ".img");
  std::string error;
  EXPECT_TRUE(WriteCardImage(card, path, &error)) << error;
  MapDisk(disk, path);
  auto opened = std::make_unique<OpenedIndex>();
  opened->Read({kSourceCard, disk, {}});
  return opened;
}

inline std::string WriteBackup(const CardFixture& card, const TempDir& dir, const std::string& name) {
  std::string error;
  EXPECT_TRUE(WriteSdFile(card, dir.File(name), false, &error)) << error;
  return dir.File(name);
}

// "seq:first-last" for each listed entry, "*" marking the speculative one.
inline std::vector<std::string> Shape(const std::vector<const LoadedEntry*>& entries) {
  std::vector<std::string> out;
  for (const LoadedEntry* e : entries)
    out.push_back(std::to_string(e->rec.blockSeq) + ":" + std::to_string(e->rec.firstChunkSeq) + "-" +
                  std::to_string(e->rec.lastChunkSeq) + (e->speculative ? "*" : ""));
  return out;
}
