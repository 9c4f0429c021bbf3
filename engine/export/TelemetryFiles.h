#pragma once
// The subtitle (".srt") and table (".csv") files of one export part. Both
// are made at the part's first vehicle-data record, written under temporary
// names and renamed beside the AVI when the part is complete.
//
// Each record comes with its place on the part's own timeline (the picture
// it belongs to), so the cues stay with the pictures in any player even
// where the recorder's clock jumps between blocks. Records at one place
// become consecutive cues spread over the time until the next place; the
// table gets one row per record at once, with the recorder's time.
//
// Used under its channel writer's lock.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/export/TelemetryText.h"
#include "platform/AtomicFile.h"

class CTelemetryFiles {
 public:
  void BeginPart(const std::string& base, const TelemetryUnits& units);
  // `atMs`: where the record's picture lies in the part, never before the
  // place of the record added before it. False when a file cannot be made
  // or written.
  bool Add(const ObdRecord& record, std::int64_t atMs);
  // Writes the last cues (over one second) and renames both files.
  bool Commit();
  void Abandon();
  std::string LastError() const { return m_error; }

 private:
  bool Open(AtomicFile& file, const std::string& path);
  bool WritePendingCues(std::int64_t spanMs);
  bool Write(AtomicFile& file, const std::string& text);

  AtomicFile m_srt;
  AtomicFile m_csv;
  std::string m_base;
  TelemetryUnits m_units;
  int m_cueCount = 0;
  std::int64_t m_pendingAt = 0;      // the place of the pending records, ms
  std::vector<ObdRecord> m_pending;  // records at that place
  std::string m_error;
};
