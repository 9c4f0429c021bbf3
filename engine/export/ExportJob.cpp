/*
 * Holds the state of one export that the writers share: atomics carry the flags and the part
 * count, while m_lock guards the failure text and the list of written parts.
 */
#include "engine/export/ExportJob.h"

#include "platform/AtomicFile.h"

void CExportJob::Arm(const std::string& prefix, const TelemetryUnits& units) {
  m_prefix = prefix;
  m_units = units;
  m_parts = 0;
  m_failed = false;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_failure.clear();
    m_written.clear();
  }
  // Set last, so a writer that sees the job running also finds the prefix, the units and the
  // cleared results in place.
  m_running = true;
}

void CExportJob::NotePartWritten(const std::string& base) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_written.push_back(base);
  ++m_parts;
}

void CExportJob::RemoveWrittenParts() {
  std::lock_guard<std::mutex> lock(m_lock);
  for (const std::string& base : m_written)
    for (const char* ending : {".avi", ".srt", ".csv"}) RemoveFile(base + ending);
  m_written.clear();
}

void CExportJob::Fail(const std::string& message) {
  {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_failure.empty()) m_failure = message;
  }
  m_failed = true;
  m_running = false;
}

std::string CExportJob::Failure() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_failure;
}
