#include "engine/export/ExportJob.h"

void CExportJob::Arm(const std::string& prefix, const TelemetryUnits& units) {
  m_prefix = prefix;
  m_units = units;
  m_parts = 0;
  m_failed = false;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_failure.clear();
  }
  m_running = true;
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
