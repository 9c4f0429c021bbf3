#pragma once
// Reads a card's or backup file's block index into an ordered list of
// recorded blocks.
//
// On a card the index lags behind the data: the newer of the two copies is
// taken, open entries are closed from their successors, the block being
// written is rebuilt from its chunk trailers, and one speculative entry is
// appended for the block after the newest.
//
// Entries handed out stay at a stable address for the life of the index, so
// callers may keep them across further reads (their contents are those of the
// latest read of the same slot). Used by the thread that owns the source.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/storage/CardRecords.h"
#include "engine/storage/ChunkWindow.h"
#include "engine/storage/SourceType.h"
#include "engine/storage/StoReader.h"

// One entry as the engine holds it: the stored record in host order and
// where it came from. The positions travel with the entry when copied.
struct LoadedEntry {
  BlockIndexEntry rec;
  const void* source = nullptr;  // the source object that reads its data
  std::int64_t entryPos = 0;     // byte position of the stored entry
  std::int64_t dataPos = 0;      // byte position of the block's data
  bool speculative = false;      // the block after the newest, not yet in the index
  bool missing = false;          // its data lies past the end of the file or disk

  TimeSeconds Start() const { return CardTimeToTime(rec.startTime); }
  TimeSeconds End() const { return CardTimeToTime(rec.endTime); }
  [[nodiscard]] bool IsOpen() const { return rec.lastChunkSeq == 0; }
};

struct SourceLocation {
  SourceType type = kSourceNone;
  int drive = 0;       // for a card
  std::string path;    // for a backup file
};

class CCardIndex {
 public:
  static constexpr int kRingSlots = 8192;

  // The reader is the source's own; it is opened here and left open.
  CCardIndex(CStoReader& reader, const void* owner);

  // First entry of the list, or null (LastError() says why).
  const LoadedEntry* ReadCardIndex(const SourceLocation& where);
  const LoadedEntry* NextEntry(const LoadedEntry* entry);

  int EntryCount() const { return m_ringPos; }
  void ResetEntryCount() { m_ringPos = 0; }

  const CardHeader& Header() const { return m_header; }
  const std::vector<LoadedEntry*>& ValidList() const { return m_valid; }
  std::vector<LoadedEntry*>& PlayList() { return m_play; }
  const std::string& LastError() const { return m_error; }
  // What the last read left out, for the user ("2 damaged index entries
  // were left out"); empty when it listed every entry. Entries that pass
  // their check word but cannot be true are taken from the other index
  // copy where that one is sound, else left out; blocks whose data lies
  // past the end of the file or disk are listed marked `missing`.
  std::string Note() const;
  int DamagedEntries() const { return m_damaged; }
  int BlocksPastTheEnd() const { return m_pastEnd; }

 private:
  struct Copy {
    int first = 0;        // buffer slot of the copy's slot 0
    std::int64_t entryBase = 0;
    std::int64_t dataBase = 0;
  };

  [[nodiscard]] bool EnsureBuffer(int count);
  [[nodiscard]] bool ReadCopy(std::int64_t position, int bufferSlot, int count);
  bool IsValidStored(const BlockIndexEntry& stored, bool isCard) const;
  // A card's slot whose entry cannot be true takes the other copy's when that one is sound.
  void MendFromOtherCopy(int count);
  // `damaged` counts the entries left out as impossible.
  bool ParseIndexEntries(const Copy& copy, int count, bool card, std::vector<LoadedEntry*>* list, int* damaged);
  [[nodiscard]] bool MergeIndexCopies(std::vector<LoadedEntry*>& list1, std::vector<LoadedEntry*>& list2,
                                      bool* usedCopy2);
  void MarkBlocksPastTheEnd();
  void AppendSpeculativeEntry();
  const LoadedEntry* Fail(const std::string& why);

  // The chunk scan of the block being written; returns the number of matches.
  struct ScanState {
    LoadedEntry* saved = nullptr;  // the oldest normal entry while its slot is scanned
    bool fullyScanned = false;
  };
  int ScanBlock(int slot, LoadedEntry* target, bool startPointSlot, ScanState* state);
  // Chunk `chunk`'s trailer as stored, read with its neighbours in one request.
  bool ReadTrailer(std::int64_t blockBase, int chunk, ChunkTrailer* out);
  static void TrimOldest(LoadedEntry* saved, int chunksScanned, const ChunkTrailer& trailer);

  CStoReader& m_reader;
  const void* m_owner;

  int m_count = 0;
  std::unique_ptr<LoadedEntry[]> m_buffer;                  // 2 x count slots
  std::vector<std::unique_ptr<LoadedEntry[]>> m_retired;    // earlier buffers still referenced
  std::deque<LoadedEntry> m_extra;                          // saved and speculative entries
  std::vector<BlockIndexEntry> m_raw;                       // one index copy as read
  CChunkWindow m_window;                                    // the chunks of the block being scanned
  int m_ringPos = 0;
  std::size_t m_listPos = 0;

  CardHeader m_header{};
  std::vector<LoadedEntry*> m_valid;
  std::vector<LoadedEntry*> m_play;
  std::string m_error;
  int m_damaged = 0;  // of the last read
  int m_pastEnd = 0;
};
