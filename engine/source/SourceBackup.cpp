// The source's side of a raw backup: the target file is a CBackupWriter.

#include "engine/run/EngineHost.h"
#include "engine/run/EngineMessageCodes.h"
#include "engine/source/SourceBoxCtx.h"

bool CSourceBoxCtx::OpenBackupFile() {
  const bool ok = m_backup.Open(m_host->ExportTarget(), int(m_backupList.size()));
  // Start gives up when this fails, before the source thread runs, so the run's result is settled
  // here.
  if (!ok) m_host->SettleRun(m_backup.Finish(false, nullptr));
  return ok;
}

void CSourceBoxCtx::FinishBackup(bool completed) {
  if (m_backup.IsOpen()) {
    const bool card = m_host->Description().type == kSourceCard;
    m_host->SettleRun(m_backup.Finish(completed, card ? &m_index.Header() : nullptr));
  }
  m_host->CloseExportWriters(completed);
  m_startEntry = nullptr;
  m_startEvent = 0;
  // SetBackupList only appends: blocks left here would be copied again with the next backup's.
  m_backupList.clear();
  m_rangeStart = m_rangeEnd = 0;
}
