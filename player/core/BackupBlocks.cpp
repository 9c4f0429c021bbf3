#include "player/core/BackupBlocks.h"

#include <algorithm>

namespace {

// The whole walk once, so rows can be cut from it by their places.
std::vector<const LoadedEntry*> WalkAll(const IndexWalker& walker) {
  std::vector<const LoadedEntry*> all;
  if (!walker.first || !walker.next) return all;
  for (const LoadedEntry* e = walker.first(); e; e = walker.next(e)) all.push_back(e);
  return all;
}

// Places [begin, end) of the walk that row `row` owns; nothing when its
// first block is not where the list found it.
std::optional<std::pair<std::size_t, std::size_t>> RowPlaces(const std::vector<const LoadedEntry*>& all,
                                                             const RecordingList& list, int row) {
  const auto& entries = list.Entries();
  const EntryRef& first = entries[std::size_t(row)].first;
  const std::size_t begin = std::size_t(first.ordinal);
  if (!first.IsSet() || begin >= all.size() || !first.Matches(*all[begin])) return std::nullopt;
  std::size_t end = all.size();
  if (std::size_t(row) + 1 < entries.size()) {
    const EntryRef& next = entries[std::size_t(row) + 1].first;
    const std::size_t at = std::size_t(next.ordinal);
    if (!next.IsSet() || at > all.size() || at <= begin || (at < all.size() && !next.Matches(*all[at])))
      return std::nullopt;
    end = at;
  }
  return std::make_pair(begin, end);
}

}  // namespace

void BackupBlocks::Add(const LoadedEntry& e, const std::string& path) {
  entries.push_back(&e);
  paths.push_back(path);
  if (e.rec.firstChunkSeq != 0 && (firstSeq == 0 || e.rec.firstChunkSeq < firstSeq)) firstSeq = e.rec.firstChunkSeq;
  if (e.rec.lastChunkSeq > lastSeq) lastSeq = e.rec.lastChunkSeq;
}

namespace {

// Hands every block of the rows (list order) to `take` with its row's file;
// a row whose place no longer holds its block makes the whole set stale.
template <class Take>
BackupBlocks CollectFromRows(const IndexWalker& walker, const RecordingList& list, const std::vector<int>& rows,
                             Take take) {
  BackupBlocks out;
  const std::vector<const LoadedEntry*> all = WalkAll(walker);
  for (int row : rows) {
    if (row < 0 || row >= int(list.Entries().size())) continue;
    const auto places = RowPlaces(all, list, row);
    if (!places) {
      out = {};
      out.stale = true;
      return out;
    }
    const std::string& path = list.Entries()[std::size_t(row)].sourcePath;
    for (std::size_t i = places->first; i < places->second; ++i)
      if (take(*all[i])) out.Add(*all[i], path);
  }
  return out;
}

}  // namespace

BackupBlocks CollectRowBlocks(const IndexWalker& walker, const RecordingList& list, const std::vector<int>& rows) {
  return CollectFromRows(walker, list, rows, [](const LoadedEntry&) { return true; });
}

BackupBlocks CollectRangeBlocks(const IndexWalker& walker, const RecordingList& list, TimeSeconds start,
                                TimeSeconds end, TimeSeconds timeOffset) {
  std::vector<int> rows(list.Entries().size());
  for (std::size_t r = 0; r < rows.size(); ++r) rows[r] = int(r);
  return CollectFromRows(walker, list, rows, [&](const LoadedEntry& e) {
    const TimeSeconds shift = 3600 * TimeSeconds(e.rec.hourOffset) + timeOffset;
    return e.Start() + shift < end && e.End() + shift > start;
  });
}

std::string ValidateBackupRange(const RecordingList& list, TimeSeconds start, TimeSeconds end,
                                TimeSeconds timeOffset) {
  constexpr const char* kInvalid = "Please select valid time";
  if (start >= end) return kInvalid;
  const auto& spans = list.Spans();
  const auto& entries = list.Entries();
  if (spans.empty()) return kInvalid;
  TimeSeconds earliest = spans.front().start, latest = spans.front().end;
  for (const RecordingSpan& s : spans) {
    earliest = std::min(earliest, s.start);
    latest = std::max(latest, s.end);
  }
  earliest += timeOffset + 3600 * TimeSeconds(entries.front().hourOffset);
  latest += timeOffset + 3600 * TimeSeconds(entries.back().hourOffset);
  if (start < earliest || end > latest) return kInvalid;
  return {};
}

std::optional<double> RawBackupFraction(std::uint32_t firstSeq, std::uint32_t lastSeq, std::uint32_t trailerSeq) {
  if (firstSeq == 0 || lastSeq <= firstSeq || trailerSeq < firstSeq) return std::nullopt;
  return std::min(1.0, double(trailerSeq - firstSeq) / double(lastSeq - firstSeq));
}

std::optional<double> ExportFraction(TimeSeconds start, TimeSeconds end, TimeSeconds trailerTime) {
  if (end <= start || trailerTime < start || trailerTime > end) return std::nullopt;
  return double(trailerTime - start) / double(end - start);
}
