#pragma once
// What a raw backup copies and how far a copy has come: the blocks of the
// chosen rows or of a time range, the range check of the recordings
// dialog's pickers, and the progress a chunk trailer stands for. No
// widgets, no engine calls but the index walk. GUI thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/storage/CardTime.h"
#include "player/core/IndexWalker.h"
#include "player/core/RecordingList.h"

// Blocks one backup file takes from the dialog: 4096 x 16 MiB = 64 GiB.
inline constexpr int kMaxBackupBlocks = 4096;

struct BackupBlocks {
  std::vector<const LoadedEntry*> entries;  // in copy order
  std::vector<std::string> paths;           // each block's backup file, "" for the card
  std::uint32_t firstSeq = 0;               // of the chunks copied; 0 = unset
  std::uint32_t lastSeq = 0;
  // A row's first block is no longer where the list found it: the engine
  // has read another index since, and nothing may be copied from this one.
  bool stale = false;

  int Count() const { return int(entries.size()); }
  void Add(const LoadedEntry& e, const std::string& path);
};

// Every block of the rows (list order): from a row's first block up to the
// next listed row's first block, so blocks of recordings the filter hides
// go with the row before them; the last row runs to the end of the index.
// Nothing is capped here: the caller refuses more than kMaxBackupBlocks.
BackupBlocks CollectRowBlocks(const IndexWalker& walker, const RecordingList& list, const std::vector<int>& rows);

// The blocks of every row that overlap the local range [start, end]: a
// block's shown times are its card times + the time offset + its hour byte.
BackupBlocks CollectRangeBlocks(const IndexWalker& walker, const RecordingList& list, TimeSeconds start,
                                TimeSeconds end, TimeSeconds timeOffset);

// The range pickers' check for one row: empty when the range lies within
// the listed recordings, else the English reason to show.
std::string ValidateBackupRange(const RecordingList& list, TimeSeconds start, TimeSeconds end,
                                TimeSeconds timeOffset);

// How much of a copy a trailer stands for, 0..1, or nothing when it says
// nothing (outside the range, or a range of no length).
std::optional<double> RawBackupFraction(std::uint32_t firstSeq, std::uint32_t lastSeq, std::uint32_t trailerSeq);
std::optional<double> ExportFraction(TimeSeconds start, TimeSeconds end, TimeSeconds trailerTime);
