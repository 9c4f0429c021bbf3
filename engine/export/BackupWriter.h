#pragma once
// The target of a raw backup: a ".sd" file that receives the chosen blocks
// chunk for chunk, unchanged, block k at 0x2000000 + k x 16 MiB, and at the
// end the index of exactly the blocks that were copied whole (entry k at
// k x 512, card byte order, fresh check word) and, for a card, the card
// header at 0x1FFFC00.
//
// The file is written under a temporary name and renamed over the target
// only when the backup completed or was stopped with at least one block
// copied whole; a failed backup (a write, a seek or a read of the source)
// leaves no file. An older file of the target's name is replaced, never
// written into, so none of its index slots survive.
//
// Used by the source thread while it copies; Finish may also come from the
// controller's thread once the source thread has stopped.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/run/RunResult.h"
#include "engine/storage/CardRecords.h"
#include "platform/AtomicFile.h"

class CBackupWriter {
 public:
  // The most blocks one backup file can list: its index is read as 8192 slots.
  static constexpr int kMaxBlocks = 8192;

  // `plannedBlocks` only serves the message of a stopped backup.
  bool Open(const std::string& target, int plannedBlocks);
  bool IsOpen() const { return m_file.IsOpen(); }
  // The next block of the target begins; `entry` (host order) describes it.
  bool BeginBlock(const BlockIndexEntry& entry);
  // One 16 KiB chunk, trailer in card byte order, at the next place.
  bool WriteChunk(const void* chunk);
  // A chunk that is not copied: its place in the target holds zeros.
  bool SkipChunk();
  // The block was copied to its end. A block without one copied chunk is
  // not kept: neither listed nor left as zeros in the file.
  void EndBlock();
  // The source could not be read; the backup fails.
  void NoteSourceFailure(const std::string& message);
  bool Failed() const { return !m_failure.empty(); }

  // Writes the index (and the card header when given), closes and renames,
  // or deletes the file. `completed` is false for a stop before the end; a
  // run that ended with fewer blocks than planned is reported as stopped.
  RunResult Finish(bool completed, const CardHeader* cardHeader);

  int BlocksCopied() const { return int(m_copied.size()); }
  const std::string& Target() const { return m_target; }

 private:
  bool Fail(const std::string& what);
  // One chunk into the buffer; null: a chunk of zeros.
  bool Append(const std::uint8_t* chunk);
  bool Flush();
  bool WriteIndex(const CardHeader* cardHeader);
  void Discard();
  std::string Reason() const;

  // Chunks are gathered to this many bytes before they go to the file.
  static constexpr std::size_t kBufferBytes = 1 << 20;

  AtomicFile m_file;
  std::string m_target;
  std::int64_t m_at = 0;  // where the buffered chunks go
  int m_planned = 0;
  bool m_inBlock = false;
  BlockIndexEntry m_current{};
  int m_chunksCopied = 0;  // of the current block
  int m_skippedAhead = 0;  // chunks skipped before its first copied one, not yet written
  int m_emptyBlocks = 0;   // blocks ended without a copied chunk
  std::vector<BlockIndexEntry> m_copied;  // host order
  std::vector<std::uint8_t> m_buffer;     // chunks not yet written, at the file's position
  std::string m_failure;
};
