#pragma once
// The subtitle (".srt") and table (".csv") files of one export part. Both
// are made at the part's first vehicle-data record, written under temporary
// names and renamed beside the AVI when the part is complete.
//
// Records that share one time become consecutive cues spread over the time
// until the next record; the table gets one row per record at once.
//
// Used under its channel writer's lock.

#include <string>
#include <vector>

#include "engine/export/TelemetryText.h"
#include "platform/AtomicFile.h"

class CTelemetryFiles {
 public:
  void BeginPart(const std::string& base, TimeSeconds partStart, const TelemetryUnits& units);
  // False when a file cannot be made or written.
  bool Add(const ObdRecord& record);
  // Writes the last cues (over one second) and renames both files.
  bool Commit();
  void Abandon();
  std::string LastErrorText() const { return m_error; }

 private:
  bool Open(AtomicFile& file, const std::string& path);
  bool WritePendingCues(TimeSeconds seconds);
  bool Write(AtomicFile& file, const std::string& text);

  AtomicFile m_srt;
  AtomicFile m_csv;
  std::string m_base;
  TimeSeconds m_partStart = 0;
  TelemetryUnits m_units;
  int m_cueCount = 0;
  TimeSeconds m_previousTime = 0;
  std::vector<ObdRecord> m_pending;  // records of the current second
  std::string m_error;
};
