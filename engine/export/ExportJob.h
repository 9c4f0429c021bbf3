#pragma once
// One AVI export as the eight channel writers share it: the name prefix, the
// units of the subtitles and table, whether it runs, and the first failure.
// Arm comes from the controlling thread while no source runs, Disarm from
// the thread that closes the writers; the writers read the rest on their
// channels' export threads, side by side.

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "engine/export/TelemetryText.h"

class CExportJob {
 public:
  // `prefix` is the target path without its ".avi".
  void Arm(const std::string& prefix, const TelemetryUnits& units);
  void Disarm() { m_running = false; }

  bool Running() const { return m_running; }
  // Fixed while the export is armed.
  const std::string& Prefix() const { return m_prefix; }
  const TelemetryUnits& Units() const { return m_units; }

  // The first failure stops every writer; later ones are dropped.
  void Fail(const std::string& message);
  std::string Failure() const;
  bool Failed() const { return m_failed; }

  // A part was renamed into place; `base` is its path without the ending.
  void NotePartWritten(const std::string& base);
  int PartsWritten() const { return m_parts; }
  // A failed export keeps nothing: every part it wrote goes, with its
  // subtitles and table. Controlling thread, once the writers are closed.
  void RemoveWrittenParts();

 private:
  // Controlling thread, while no writer runs.
  std::string m_prefix;
  TelemetryUnits m_units;

  std::atomic<bool> m_running{false};
  std::atomic<bool> m_failed{false};
  std::atomic<int> m_parts{0};
  mutable std::mutex m_lock;
  std::string m_failure;             // guarded by m_lock
  std::vector<std::string> m_written;  // guarded by m_lock: bases of the parts in place
};
