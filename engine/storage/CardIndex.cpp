#include "engine/storage/CardIndex.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/storage/ByteOrder.h"
#include "engine/storage/CardHeaderIo.h"
#include "engine/storage/CardLayout.h"

namespace {

std::string Hex(std::int64_t v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "0x%llX", static_cast<unsigned long long>(v));
  return buf;
}

// Closes an open entry at the start of its successor.
void CloseAt(LoadedEntry* open, const LoadedEntry& next) {
  open->rec.lastChunkSeq = next.rec.firstChunkSeq - 1;
  open->rec.endTime = next.rec.startTime;
}

void RemoveFrom(std::vector<LoadedEntry*>& list, const LoadedEntry* e) {
  list.erase(std::remove(list.begin(), list.end(), e), list.end());
}

void AddEvent(BlockIndexEntry* rec, const ChunkTrailer& t) {
  if (t.eventType != kEventNone && rec->eventCount < 16) {
    EventSlot& slot = rec->events[rec->eventCount++];
    slot.chunkSeq = t.chunkSeq;
    slot.time = t.time;
    slot.type = t.eventType;
  }
  if (t.eventStart && rec->status == kStatusNormal)
    rec->status = t.eventType == kEventGsensor ? kStatusGsensorKept : kStatusEventKept;
}

// Keeps the events that carry a time, in order. A backup file made by an
// older viewer can hold slots zeroed by the trim of its oldest block with
// the event count kept.
void DropUntimedEvents(BlockIndexEntry* rec) {
  int kept = 0;
  for (int k = 0; k < rec->eventCount; ++k)
    if (!IsZero(rec->events[k].time)) rec->events[kept++] = rec->events[k];
  std::memset(rec->events + kept, 0, std::size_t(16 - kept) * sizeof(EventSlot));
  rec->eventCount = std::uint8_t(kept);
}

// A closed entry that passes its check word but cannot describe a block:
// its last chunk before its first, more chunks than a block holds, or no
// end time. (An open entry, the block being written, has neither last chunk
// nor end time yet.) Host order.
bool IsImplausible(const BlockIndexEntry& r) {
  if (r.lastChunkSeq == 0) return false;
  return r.lastChunkSeq < r.firstChunkSeq || r.lastChunkSeq - r.firstChunkSeq >= std::uint32_t(card::kChunksPerBlock) ||
         IsZero(r.endTime);
}

std::string Count(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

}  // namespace

CCardIndex::CCardIndex(CStoReader& reader, const void* owner) : m_reader(reader), m_owner(owner) {}

const LoadedEntry* CCardIndex::Fail(const std::string& why) {
  m_error = why;
  m_reader.Close();
  return nullptr;
}

bool CCardIndex::EnsureBuffer(int count) {
  if (count == m_count && m_buffer) return true;
  // Callers may still hold entries of the old buffer: keep it alive.
  if (m_buffer) m_retired.push_back(std::move(m_buffer));
  m_buffer.reset(new (std::nothrow) LoadedEntry[std::size_t(count) * 2]);
  if (!m_buffer) {
    m_count = 0;
    return false;
  }
  m_count = count;
  m_ringPos = 0;
  return true;
}

bool CCardIndex::ReadCopy(std::int64_t position, int bufferSlot, int count) {
  // Kept between reads: an index copy is 4 MiB on a large card or a backup file.
  m_raw.resize(static_cast<std::size_t>(count));
  if (!m_reader.Seek(position) || !m_reader.Read(m_raw.data(), m_raw.size() * sizeof(BlockIndexEntry)))
    return false;
  for (int s = 0; s < count; ++s) {
    LoadedEntry& e = m_buffer[std::size_t(bufferSlot + s)];
    e = LoadedEntry{};
    e.rec = m_raw[std::size_t(s)];
  }
  return true;
}

const LoadedEntry* CCardIndex::ReadCardIndex(const SourceLocation& where) {
  m_listPos = 0;
  m_error.clear();
  if (m_reader.IsOpen()) {
    const auto& list = m_play.empty() ? m_valid : m_play;
    return list.empty() ? nullptr : list.front();
  }
  RefreshCardTimeZone();
  m_window.Forget();  // the card may have been written since the last open

  const bool isCard = where.type == kSourceCard;
  m_damaged = m_pastEnd = 0;  // a failed read notes nothing of the source before
  int count = 0;
  Copy copy1, copy2;
  std::string name;
  if (isCard) {
    name = "disk " + std::to_string(where.drive);
    if (!m_reader.OpenDrive(where.drive, CStoReader::kRead))
      return Fail("cannot open " + name + ": " + m_reader.LastError());
    if (!ReadCardHeader(m_reader, &m_header))
      return Fail(name + " is not a recorder card: its header copies at " + Hex(card::kHeaderCopy1) +
                  " and " + Hex(card::kHeaderCopy2) + " are missing or damaged");
    if (m_header.blockCount == 0) return Fail("the card header of " + name + " lists no data blocks");
    count = m_header.blockCount;
    if (!EnsureBuffer(count)) return Fail("out of memory for the index of " + name);
    m_ringPos = 0;
    // Both copies at once: the second arrives while the first is parsed.
    m_reader.StartReading(card::kIndexCopy1, std::int64_t(count) * card::kRecordSize);
    m_reader.StartReading(card::kIndexCopy2, std::int64_t(count) * card::kRecordSize);
    copy1 = {0, card::kIndexCopy1, card::kDataStart};
    copy2 = {count, card::kIndexCopy1, card::kDataStart};
  } else if (IsBackupFileType(where.type)) {
    name = where.path;
    if (!m_reader.OpenFile(where.path, CStoReader::kRead))
      return Fail("cannot open " + name + ": " + m_reader.LastError());
    count = sdfile::kIndexSlots;
    if (!EnsureBuffer(count)) return Fail("out of memory for the index of " + name);
    if (where.type != kSourceSdFile) m_ringPos = 0;
    m_header = CardHeader{};
    copy1 = {m_ringPos, 0, sdfile::kDataStart};
  } else {
    return Fail("this kind of source has no recordings index");
  }

  const std::int64_t index1 = isCard ? card::kIndexCopy1 : 0;
  if (!ReadCopy(index1, copy1.first, count))
    return Fail("cannot read the index of " + name + " at " + Hex(index1) + ": " + m_reader.LastError());
  std::vector<LoadedEntry*> list1, list2;

  if (isCard) {
    if (!ReadCopy(card::kIndexCopy2, copy2.first, count))
      return Fail("cannot read the second index copy of " + name + " at " + Hex(card::kIndexCopy2) + ": " +
                  m_reader.LastError());
    MendFromOtherCopy(count);
    int damaged1 = 0, damaged2 = 0;
    ParseIndexEntries(copy1, count, isCard, &list1, &damaged1);
    ParseIndexEntries(copy2, count, isCard, &list2, &damaged2);
    bool usedCopy2 = false;
    if (!MergeIndexCopies(list1, list2, &usedCopy2)) return Fail(name + " holds no recordings");
    m_damaged = usedCopy2 ? damaged2 : damaged1;
  } else {
    ParseIndexEntries(copy1, count, isCard, &list1, &m_damaged);
    if (list1.empty()) return Fail(name + " holds no valid index entry: it is not a backup file or it is damaged");
    m_valid = std::move(list1);
  }
  MarkBlocksPastTheEnd();

  AppendSpeculativeEntry();
  m_ringPos = int((m_ringPos + int(m_valid.size())) % kRingSlots);
  return m_valid.front();
}

bool CCardIndex::IsValidStored(const BlockIndexEntry& r, bool isCard) const {
  // A slot without the magic (never written, as on a freshly formatted
  // card) is an empty slot, not a damaged index.
  return isCard ? IsValidIndexEntry(r, m_header.cardId)
                : HasMagic(&r, kIndexMagic) && LoadBE32(&r.blockSeq) != 0 && XorCheck(&r, 512) == r.check;
}

void CCardIndex::MendFromOtherCopy(int count) {
  const auto sound = [&](const BlockIndexEntry& stored) {
    if (!IsValidStored(stored, true) || stored.status == kStatusInvalid) return false;
    BlockIndexEntry host = stored;
    SwapIndexEntry(&host);
    return !IsImplausible(host);
  };
  for (int s = 0; s < count; ++s) {
    BlockIndexEntry& a = m_buffer[std::size_t(s)].rec;
    BlockIndexEntry& b = m_buffer[std::size_t(count + s)].rec;
    if (IsValidStored(a, true) && !sound(a) && sound(b))
      a = b;
    else if (IsValidStored(b, true) && !sound(b) && sound(a))
      b = a;
  }
}

void CCardIndex::MarkBlocksPastTheEnd() {
  const std::int64_t size = m_reader.Size();
  if (size <= 0) return;
  // A block has data when at least its first chunk can be read.
  for (LoadedEntry* e : m_valid) {
    e->missing = e->dataPos + card::kChunkSize > size;
    m_pastEnd += e->missing ? 1 : 0;
  }
}

std::string CCardIndex::Note() const {
  std::string note;
  if (m_damaged > 0) note = Count(m_damaged, "damaged index entry was", "damaged index entries were") + " left out";
  if (m_pastEnd > 0) {
    if (!note.empty()) note += "; ";
    note += Count(m_pastEnd, "listed block lies", "listed blocks lie") + " past the end of the source (cut short?): " +
            (m_pastEnd == 1 ? "its recording cannot be played" : "their recordings cannot be played");
  }
  return note;
}

bool CCardIndex::ParseIndexEntries(const Copy& copy, int count, bool isCard, std::vector<LoadedEntry*>* list,
                                   int* damaged) {
  list->clear();
  LoadedEntry* lowest = nullptr;
  LoadedEntry* highest = nullptr;
  for (int s = 0; s < count; ++s) {
    LoadedEntry& e = m_buffer[std::size_t(copy.first + s)];
    BlockIndexEntry& r = e.rec;
    if (!IsValidStored(r, isCard) || r.status == kStatusInvalid) {
      r.status = kStatusInvalid;
      continue;
    }
    SwapIndexEntry(&r);
    if (IsImplausible(r)) {
      r.status = kStatusInvalid;
      ++*damaged;
      continue;
    }
    if (r.eventCount > 16) r.eventCount = 16;
    DropUntimedEvents(&r);
    e.source = m_owner;
    e.entryPos = copy.entryBase + std::int64_t(s) * card::kRecordSize;
    e.dataPos = copy.dataBase + std::int64_t(s) * card::kBlockSize;
    list->push_back(&e);
    if (r.status != kStatusNormal) continue;
    if (!lowest) {
      lowest = highest = &e;
      continue;
    }
    if (r.blockSeq < lowest->rec.blockSeq) {
      if (e.IsOpen()) CloseAt(&e, *lowest);
      lowest = &e;
    }
    if (r.blockSeq > highest->rec.blockSeq) {
      if (highest->IsOpen()) CloseAt(highest, e);
      highest = &e;
    }
  }
  // Each start time converted once for the sort.
  std::vector<std::pair<TimeSeconds, LoadedEntry*>> byStart;
  byStart.reserve(list->size());
  for (LoadedEntry* e : *list) byStart.emplace_back(e->Start(), e);
  std::stable_sort(byStart.begin(), byStart.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < byStart.size(); ++i) (*list)[i] = byStart[i].second;
  for (std::size_t i = 0; i + 1 < list->size(); ++i)
    if ((*list)[i]->IsOpen()) CloseAt((*list)[i], *(*list)[i + 1]);
  return true;
}

void CCardIndex::TrimOldest(LoadedEntry* saved, int chunksScanned, const ChunkTrailer& t) {
  BlockIndexEntry& r = saved->rec;
  saved->dataPos += std::int64_t(chunksScanned) * card::kChunkSize;
  r.firstChunkSeq = t.chunkSeq;
  r.startTime = t.time;
  // Events recorded in the overwritten chunks go; the rest move up so that
  // the count still names only real events.
  const int count = std::min<int>(r.eventCount, 16);
  int drop = 0;
  while (drop < count && r.events[drop].chunkSeq < t.chunkSeq) ++drop;
  const int kept = count - drop;
  std::memmove(r.events, r.events + drop, std::size_t(kept) * sizeof(EventSlot));
  std::memset(r.events + kept, 0, std::size_t(16 - kept) * sizeof(EventSlot));
  r.eventCount = std::uint8_t(kept);
}

bool CCardIndex::ReadTrailer(std::int64_t blockBase, int chunk, ChunkTrailer* out) {
  // A full block takes a few requests; one barely begun little more than one.
  constexpr int kLargestRun = 128;
  const std::uint8_t* bytes =
      m_window.Walk(m_reader, blockBase, chunk, int(card::kChunksPerBlock) - 1, false, kLargestRun);
  if (!bytes) return false;
  std::memcpy(out, bytes + card::kChunkStreamBytes, sizeof *out);
  return true;
}

int CCardIndex::ScanBlock(int slot, LoadedEntry* target, bool startPointSlot, ScanState* state) {
  BlockIndexEntry& r = target->rec;
  const std::int64_t base = card::kDataStart + std::int64_t(slot) * card::kBlockSize;
  int matches = 0;
  int misses = 0;
  int j = 0;
  state->fullyScanned = false;
  for (; j < card::kChunksPerBlock && misses < 2; ++j) {
    ChunkTrailer t;
    if (!ReadTrailer(base, j, &t)) return matches;
    if (!IsValidChunkTrailer(t, m_header.cardId)) {
      ++misses;
      continue;
    }
    SwapChunkTrailer(&t);
    if (startPointSlot && t.chunkSeq <= state->saved->rec.lastChunkSeq) {
      TrimOldest(state->saved, j, t);
      return matches;
    }
    if (r.firstChunkSeq + std::uint32_t(matches) != t.chunkSeq) {
      ++misses;
      continue;
    }
    if (matches == 0) {
      r.firstChunkSeq = t.chunkSeq;
      r.startTime = t.time;
    }
    ++matches;
    r.lastChunkSeq = t.chunkSeq;
    r.endTime = t.time;
    if (t.locked) r.locked = 1;
    AddEvent(&r, t);
  }
  state->fullyScanned = j == card::kChunksPerBlock;
  return matches;
}

bool CCardIndex::MergeIndexCopies(std::vector<LoadedEntry*>& list1, std::vector<LoadedEntry*>& list2,
                                  bool* usedCopy2) {
  const bool useCopy2 =
      list1.empty() || (!list2.empty() && list2.back()->rec.blockSeq > list1.back()->rec.blockSeq);
  *usedCopy2 = useCopy2;
  if (useCopy2) {
    for (int s = 0; s < m_count; ++s) m_buffer[std::size_t(s)] = m_buffer[std::size_t(m_count + s)];
    m_valid.clear();
    for (LoadedEntry* e : list2) m_valid.push_back(e - m_count);
  } else {
    m_valid = list1;
  }

  // The oldest normal block: the block being written may be overwriting it.
  int startSlot = -1;
  int newestSlot = -1;
  LoadedEntry* saved = nullptr;
  LoadedEntry* newest = nullptr;
  if (!m_valid.empty()) {
    auto it = std::find_if(m_valid.begin(), m_valid.end(),
                           [](const LoadedEntry* e) { return e->rec.status == kStatusNormal; });
    if (it == m_valid.end()) it = m_valid.begin();
    startSlot = int(*it - m_buffer.get());
    m_extra.push_back(**it);
    saved = &m_extra.back();
    *it = saved;
    newest = m_valid.back();
    newestSlot = newest == saved ? startSlot : int(newest - m_buffer.get());
  }

  // The slot being written: the first after the newest that is normal or
  // unused, skipping slots kept by events as the recorder does.
  int slot = 0;
  if (newest) {
    slot = newestSlot;
    for (int i = 0; i < m_count; ++i) {
      slot = (slot + 1) % m_count;
      const std::uint8_t status = m_buffer[std::size_t(slot)].rec.status;
      if (slot == startSlot || status == kStatusNormal || status == kStatusInvalid) break;
    }
  }

  // Built aside and stored only when its block really holds new chunks, so a
  // listed entry in that slot is never overwritten by a guess.
  LoadedEntry fresh;
  const std::uint32_t first = newest ? newest->rec.lastChunkSeq + 1 : 1;
  InitIndexEntry(&fresh.rec, newest ? newest->rec.blockSeq + 1 : 1, 0, 1, m_header.cardId);
  fresh.rec.firstChunkSeq = fresh.rec.lastChunkSeq = first;
  ScanState state;
  state.saved = saved;
  const bool startPointSlot = newest && slot == startSlot;
  const int matches = ScanBlock(slot, &fresh, startPointSlot, &state);

  if (matches == 0) {
    if (!newest) return false;
    if (slot == newestSlot || !newest->IsOpen()) {
      newest->rec.newestMark = 1;
      if (newest->IsOpen()) {
        newest->rec.lastChunkSeq = newest->rec.firstChunkSeq;
        newest->rec.endTime = newest->rec.startTime;
      }
      return true;
    }
    // The newest entry is itself open: rebuild it from its own block.
    LoadedEntry again = *newest;
    again.rec.eventCount = 0;
    std::memset(again.rec.events, 0, sizeof again.rec.events);
    again.rec.newestMark = 1;
    ScanState state2;
    state2.saved = saved;
    if (ScanBlock(newestSlot, &again, newestSlot == startSlot, &state2) > 0) {
      *newest = again;
    } else {
      newest->rec.newestMark = 1;
      newest->rec.lastChunkSeq = newest->rec.firstChunkSeq;
      newest->rec.endTime = newest->rec.startTime;
    }
    return true;
  }

  LoadedEntry* slotEntry = &m_buffer[std::size_t(slot)];
  RemoveFrom(m_valid, slotEntry);
  fresh.source = m_owner;
  fresh.entryPos = card::kIndexCopy1 + std::int64_t(slot) * card::kRecordSize;
  fresh.dataPos = card::kDataStart + std::int64_t(slot) * card::kBlockSize;
  *slotEntry = fresh;
  m_valid.push_back(slotEntry);
  if (startPointSlot && state.fullyScanned) RemoveFrom(m_valid, saved);
  return true;
}

void CCardIndex::AppendSpeculativeEntry() {
  const LoadedEntry& last = *m_valid.back();
  std::uint8_t probe[512];
  if (!m_reader.Seek(last.dataPos + card::kBlockSize) || !m_reader.Read(probe, sizeof probe)) return;
  LoadedEntry next = last;
  next.rec.locked = 0;
  next.rec.blockSeq = last.rec.blockSeq + 1;
  next.rec.firstChunkSeq = last.rec.lastChunkSeq + 1;
  next.rec.lastChunkSeq = last.rec.lastChunkSeq + std::uint32_t(card::kChunksPerBlock);
  next.rec.startTime = last.rec.endTime;
  next.dataPos = last.dataPos + card::kBlockSize;
  next.speculative = true;
  m_extra.push_back(next);
  m_valid.push_back(&m_extra.back());
}

const LoadedEntry* CCardIndex::NextEntry(const LoadedEntry* entry) {
  if (!entry) return nullptr;
  const auto& list = m_play.empty() ? m_valid : m_play;
  if (list.empty()) return nullptr;
  m_listPos = std::min(m_listPos, list.size() - 1);
  if (list[m_listPos] == entry) {
    ++m_listPos;
    return m_listPos < list.size() ? list[m_listPos] : nullptr;
  }
  if (list.back() == entry) return nullptr;
  const auto it = std::find(list.begin(), list.end(), entry);
  if (it == list.end()) return nullptr;
  m_listPos = std::size_t(it - list.begin()) + 1;
  return list[m_listPos];
}
