// The source's side of a raw backup: the target file is a CBackupWriter.

#include "engine/controller/NlpCtrl.h"
#include "engine/source/SourceBoxCtx.h"

bool CSourceBoxCtx::OpenBackupFile() {
  const bool ok = m_backup.Open(m_controller->ExportTarget(), int(m_backupList.size()));
  if (!ok) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_backupResult = m_backup.Finish(false, nullptr);
  }
  return ok;
}

void CSourceBoxCtx::FinishBackup(bool completed) {
  if (m_backup.IsOpen()) {
    const bool card = m_controller->Description().type == kSourceCard;
    const RunResult result = m_backup.Finish(completed, card ? &m_index.Header() : nullptr);
    std::lock_guard<std::mutex> lock(m_lock);
    m_backupResult = result;
  }
  for (int c = 0; c < kChannelCount; ++c) m_controller->RecordCtx(c).Close();
  m_startEntry = nullptr;
  m_startEvent = 0;
  m_backupList.clear();
  m_rangeStart = m_rangeEnd = 0;
}

RunResult CSourceBoxCtx::BackupResult() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_backupResult;
}
