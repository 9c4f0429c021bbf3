#pragma once
// A run of one block's chunks read in a single request and handed out one
// chunk at a time. A card answers each request after a fixed delay whatever
// its length, and its reader reads ahead only forward: a scan of the block
// being written or a backward walk asks for many chunks, which cost a few
// requests this way instead of one each.
//
// The caller's thread only, with the reader it is given.

#include <cstdint>
#include <vector>

#include "engine/storage/StoReader.h"

class CChunkWindow {
 public:
  // Chunk `chunk` of the block whose data starts at `blockPos`: from the run
  // already read, else after reading chunks [first, first + count) (clamped
  // to the block, and always holding `chunk`) in one request. When that run
  // cannot be read (a short image's end) the chunk alone is read. Null when
  // the chunk cannot be read; valid until the next call.
  const std::uint8_t* Chunk(CStoReader& reader, std::int64_t blockPos, int chunk, int first, int count);
  // Chunk `chunk` of a walk through chunks [0, last] of the block, in
  // runs that grow: a run that carries on from the one held (just after it,
  // or backward just before it) is twice as long, up to `largest`; any
  // other (a jump, a seek, another block) is `kFirstRun` long, so a seek
  // costs little more than one chunk and a long walk few requests.
  static constexpr int kFirstRun = 4;
  const std::uint8_t* Walk(CStoReader& reader, std::int64_t blockPos, int chunk, int last, bool backward, int largest);
  // Whether the chunk is in the run already read.
  bool Holds(std::int64_t blockPos, int chunk) const;
  // The end of the run held ([First(), End()) are held); meaningful when something is held.
  int First() const { return m_first; }
  int End() const { return m_first + m_count; }
  int Count() const { return m_count; }
  // The source may have changed (reopened, written): nothing is held.
  void Forget() { m_blockPos = -1; }

 private:
  std::vector<std::uint8_t> m_bytes;
  std::int64_t m_blockPos = -1;  // -1: nothing held
  int m_first = 0;
  int m_count = 0;
};
