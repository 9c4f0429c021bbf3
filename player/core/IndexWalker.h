#pragma once
// How the player walks the engine's block index, and how it names an entry
// without keeping a pointer into engine memory: by its place in the walk and
// the values that identify its block. A later index read (another source,
// another backup file) may reuse the memory; a reference then no longer
// resolves and the caller rebuilds its list instead of playing stale data.

#include <cstdint>
#include <functional>
#include <optional>

#include "engine/storage/CardIndex.h"

struct IndexWalker {
  std::function<const LoadedEntry*()> first;                   // EngReadIndex
  std::function<const LoadedEntry*(const LoadedEntry*)> next;  // EngNextEntry
};

struct EntryRef {
  int ordinal = -1;  // 0 = the first entry of the walk
  std::uint32_t blockSeq = 0;
  std::uint32_t firstChunkSeq = 0;
  std::int64_t dataPos = 0;
  TimeSeconds start = 0;

  bool IsSet() const { return ordinal >= 0; }
  bool Matches(const LoadedEntry& e) const {
    return e.rec.blockSeq == blockSeq && e.rec.firstChunkSeq == firstChunkSeq && e.dataPos == dataPos &&
           e.Start() == start;
  }
  static EntryRef Of(const LoadedEntry& e, int ordinal) {
    return {ordinal, e.rec.blockSeq, e.rec.firstChunkSeq, e.dataPos, e.Start()};
  }
};

// The entry the reference names in the engine's current index, or null when
// the index no longer holds it at that place.
const LoadedEntry* ResolveEntry(const IndexWalker& walker, const EntryRef& ref);
