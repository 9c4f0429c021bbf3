#include "player/ui/DiskDlg.h"

#include "engine/controller/EngineApi.h"
#include "engine/storage/CardIndex.h"
#include "player/ui/MainDlg.h"

CDiskDlg::CDiskDlg(CMainDlg* main) : QDialog(main), m_main(main) {
  setWindowTitle("Playback");
  hide();
}

bool CDiskDlg::LoadBackupFile(const QString& folder, const QString& path) {
  m_browseFolder = folder;
  m_recordings = 0;
  CNlpCtrl* ctrl = m_main->Controller();
  const SourceType type = EngOpenSource(ctrl, path.toStdString());
  if (!IsPlayableType(type)) {
    m_error = QString::fromStdString(EngGetLastError(ctrl));
    return false;
  }
  for (const LoadedEntry* e = EngReadIndex(ctrl); e; e = EngNextEntry(ctrl, e)) ++m_recordings;
  if (m_recordings == 0) m_error = QString::fromStdString(EngGetLastError(ctrl));
  return m_recordings > 0;
}
