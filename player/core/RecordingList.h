#pragma once
// The recordings of an open source: runs of consecutive blocks that belong
// to one event, as the recordings dialog lists them, the play commands step
// through them and the calendar marks them. No widgets; the dialog shows
// what this builds.
//
// Entries and spans name their blocks by EntryRef (place in the index walk
// plus identifying values), never by pointer, so a later index read cannot
// leave them pointing at other data. GUI thread.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/storage/CardTime.h"
#include "player/core/IndexWalker.h"

// Event codes of a recording; 0 is "no filter" in the event filter.
enum EventCode : int {
  kEventCodeAll = 0,
  kEventCodeRecordStart = 1,
  kEventCodeGsensorKept = 2,
  kEventCodeButtonKept = 3,
  kEventCodeGsensorEvent = 4,
  kEventCodeButtonEvent = 5,
  kEventCodeAlarm = 6,
};
constexpr int kEventCodeCount = 7;

// One listed recording as the play commands and the calendar use it.
struct RecordingSpan {
  EntryRef first;
  int eventIndex = 0;
  TimeSeconds start = 0;  // card start of the first block, without the time offset
  TimeSeconds end = 0;    // card end of the last block, without the time offset
  int marker = 0;
  std::uint32_t firstChunkSeq = 0;
};

// One row of the recordings dialog's list.
struct RecordingListEntry {
  int rowIndex = 0;
  std::string idText;
  TimeSeconds start = 0;     // with the time offset
  TimeSeconds end = 0;       // with the time offset
  TimeSeconds duration = 0;  // end - start, never below 0
  int eventCode = kEventCodeRecordStart;
  std::string eventName;  // English; translated when shown
  std::string startText, endText, durationText;
  EntryRef first;
  int eventIndex = 0;
  EntryRef next;                // the block after the run; unset after the last
  std::string sourcePath;       // the backup file the list was built from, or empty
  std::uint8_t hourOffset = 0;  // hour byte of the first block; the range pickers add it

  void FormatTexts();
};

// The English name of a code; 0 and unknown codes give "EVENT TYPE".
const char* EventTypeName(int code);
// Code and name of a run from its first block's status and first slot type.
const char* ClassifyEvent(std::uint8_t blockStatus, std::uint16_t firstSlotType, int* code);

struct GroupedRun {
  RecordingListEntry entry;
  RecordingSpan span;
  const LoadedEntry* nextEntry = nullptr;  // where the next run starts
  int nextOrdinal = -1;
};

// One run from block `first` (at place `ordinal` of the walk).
GroupedRun GroupIndexRecords(const IndexWalker& walker, const LoadedEntry* first, int ordinal, TimeSeconds timeOffset,
                             int eventIndex, const std::string& sourcePath);

class RecordingList {
 public:
  // Rebuilds the whole list from the walker's index; unless keepFilter, the
  // event filter is reset to 0 first.
  void Build(const IndexWalker& walker, TimeSeconds timeOffset, const std::string& sourcePath, bool keepFilter);
  void Clear();
  // A click on the event-type header: the next filter that lists anything,
  // trying at most 8 in turn (filter 0 lists everything).
  void CycleFilter(const IndexWalker& walker, TimeSeconds timeOffset, const std::string& sourcePath);

  int Filter() const { return m_filter; }
  void SetFilter(int code) { m_filter = (code >= 0 && code < kEventCodeCount) ? code : 0; }
  // The event-type column's header (English): the filter in force.
  const char* FilterHeader() const { return EventTypeName(m_filter); }

  const std::vector<RecordingListEntry>& Entries() const { return m_entries; }
  const std::vector<RecordingSpan>& Spans() const { return m_spans; }
  bool Empty() const { return m_entries.empty(); }
  // The recording that holds card time `t`: `preferred` when it does (spans
  // may touch or overlap), else the first that does; -1 for none.
  int SpanAt(TimeSeconds t, int preferred) const;
  // The range pickers' times for a row: span times + offset + its hour byte
  // in hours. Nothing for a row outside the list.
  std::optional<std::pair<TimeSeconds, TimeSeconds>> PickerRange(int row, TimeSeconds timeOffset) const;

 private:
  void AddRecordingRow(RecordingListEntry entry, const RecordingSpan& span);

  int m_filter = 0;
  std::vector<RecordingListEntry> m_entries;
  std::vector<RecordingSpan> m_spans;  // in list order, one per entry
};
