#include "player/core/RecordingList.h"

#include "player/core/TimeText.h"

const char* EventTypeName(int code) {
  switch (code) {
    case kEventCodeRecordStart: return "Record Start";
    case kEventCodeGsensorKept: return "G Sensor By Not Overwrite";
    case kEventCodeButtonKept: return "Push Button By Not Overwrite";
    case kEventCodeGsensorEvent: return "G Sensor By Event";
    case kEventCodeButtonEvent: return "Push Button By Event";
    case kEventCodeAlarm: return "Alarm Event";
    default: return "EVENT TYPE";
  }
}

const char* ClassifyEvent(std::uint8_t status, std::uint16_t slotType, int* code) {
  int c = kEventCodeRecordStart;
  if (status == kStatusGsensorKept)
    c = kEventCodeGsensorKept;
  else if (status == kStatusEventKept)
    c = kEventCodeButtonKept;
  else if (slotType == kEventGsensor)
    c = kEventCodeGsensorEvent;
  else if (slotType == kEventButton)
    c = kEventCodeButtonEvent;
  else if (slotType == kEventAlarm)
    c = kEventCodeAlarm;
  if (code) *code = c;
  return EventTypeName(c);
}

void RecordingListEntry::FormatTexts() {
  duration = end > start ? end - start : 0;
  startText = FormatCardDateTime(start);
  endText = FormatCardDateTime(end);
  durationText = FormatDuration(duration);
}

GroupedRun GroupIndexRecords(const IndexWalker& walker, const LoadedEntry* f, int ordinal, TimeSeconds offset,
                             int eventIndex, const std::string& sourcePath) {
  GroupedRun run;
  RecordingListEntry& e = run.entry;
  e.start = f->Start() + offset;
  e.eventName = ClassifyEvent(f->rec.status, f->rec.events[0].type, &e.eventCode);
  e.first = EntryRef::Of(*f, ordinal);
  e.eventIndex = eventIndex;
  e.sourcePath = sourcePath;
  e.hourOffset = f->rec.hourOffset;

  RecordingSpan& span = run.span;
  span.first = e.first;
  span.eventIndex = eventIndex;
  span.start = f->Start();
  span.firstChunkSeq = f->rec.firstChunkSeq;

  const LoadedEntry* c = f;
  int at = ordinal;
  const LoadedEntry* n = nullptr;
  for (;;) {
    span.end = c->End();
    e.end = span.end + offset;
    n = walker.next(c);
    if (!n) break;
    if (n->rec.locked != 0 || n->rec.status != f->rec.status) break;
    // Event runs end at a gap of even one second; plain recording ignores gaps.
    if (e.eventCode != kEventCodeRecordStart && n->Start() > span.end) break;
    c = n;
    ++at;
  }
  run.nextEntry = n;
  run.nextOrdinal = n ? at + 1 : -1;
  if (n) e.next = EntryRef::Of(*n, at + 1);
  return run;
}

void RecordingList::Clear() {
  m_entries.clear();
  m_spans.clear();
}

void RecordingList::AddRecordingRow(RecordingListEntry entry, const RecordingSpan& span) {
  if (m_filter != kEventCodeAll && m_filter != entry.eventCode) return;
  const int k = int(m_entries.size());
  entry.rowIndex = k;
  entry.FormatTexts();
  entry.idText = std::to_string(k + 1);
  m_spans.push_back(span);
  m_entries.push_back(std::move(entry));
}

void RecordingList::Build(const IndexWalker& walker, TimeSeconds offset, const std::string& sourcePath,
                          bool keepFilter) {
  if (!keepFilter) m_filter = kEventCodeAll;
  Clear();
  if (!walker.first || !walker.next) return;
  const LoadedEntry* e = walker.first();
  int ordinal = 0;
  // A damaged index cannot make this loop forever: each run takes at least one entry.
  while (e) {
    GroupedRun run = GroupIndexRecords(walker, e, ordinal, offset, 0, sourcePath);
    AddRecordingRow(std::move(run.entry), run.span);
    e = run.nextEntry;
    ordinal = run.nextOrdinal;
  }
}

void RecordingList::CycleFilter(const IndexWalker& walker, TimeSeconds offset, const std::string& sourcePath) {
  for (int i = 0; i < 8; ++i) {
    m_filter = (m_filter + 1) % kEventCodeCount;
    Build(walker, offset, sourcePath, true);
    if (!Empty()) return;
  }
}

std::optional<std::pair<TimeSeconds, TimeSeconds>> RecordingList::PickerRange(int row, TimeSeconds offset) const {
  if (row < 0 || row >= int(m_entries.size())) return std::nullopt;
  const RecordingSpan& s = m_spans[std::size_t(row)];
  const TimeSeconds shift = offset + 3600 * TimeSeconds(m_entries[std::size_t(row)].hourOffset);
  return std::make_pair(s.start + shift, s.end + shift);
}

int RecordingList::SpanAt(TimeSeconds t, int preferred) const {
  auto holds = [&](std::size_t i) { return m_spans[i].start <= t && t <= m_spans[i].end; };
  if (preferred >= 0 && std::size_t(preferred) < m_spans.size() && holds(std::size_t(preferred))) return preferred;
  for (std::size_t i = 0; i < m_spans.size(); ++i)
    if (holds(i)) return int(i);
  return -1;
}
