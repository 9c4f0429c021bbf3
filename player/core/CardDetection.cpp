#include "player/core/CardDetection.h"

#include "platform/DiskAccess.h"
#include "player/core/AppConfig.h"
#include "player/core/ConfigKeys.h"

namespace {
std::string Tr(const char* english) { return g_appConfig.Translate(english); }
}  // namespace

CardDetection::CardDetection(PlayerSession& session, PlayerUi& ui, PlaybackControl& play, SourceControl& sources)
    : m_s(session), m_ui(ui), m_play(play), m_sources(sources) {}

bool CardDetection::AutoPlayList(const std::vector<DriveEntry>& list, bool removable) {
  // Opening a drive refills the lists: walk a copy.
  const std::vector<DriveEntry> drives = list;
  for (const DriveEntry& d : drives) {
    if (d.cdrom) continue;
    (removable ? m_s.removableText : m_s.localText) = d.text;
    m_sources.SelectSourceDrive(d.text);
    if (m_s.recordings.Spans().empty()) continue;
    m_play.SelectRecording(0, true);
    m_ui.SetRecordingsDialogVisible(false);
    m_s.autoPlayedDriveText = d.text;
    m_play.Play();
    return true;
  }
  // None had recordings: none of them counts as the open card, so the
  // next arrival is looked at again.
  m_s.cardDisk = -1;
  m_s.cardRootPath.clear();
  ReportRefusedDrives(drives);
  return false;
}

void CardDetection::ReportRefusedDrives(const std::vector<DriveEntry>& drives) {
  // A card this user may not read would otherwise pass without a word.
  std::string text;
  for (const DriveEntry& d : drives) {
    if (d.cdrom || m_refusalShown.count(d.text)) continue;
    const std::string why = ReadRefusal(d.text);
    if (why.empty()) continue;
    m_refusalShown.insert(d.text);
    text += (text.empty() ? "" : "\n") + why;
  }
  if (!text.empty()) m_ui.ShowMessage(text);
}

int CardDetection::OnDeviceChange(const CardEvent& ev) {
  const std::string text = m_s.localText;
  bool rescan = true;
  switch (ev.kind) {
    case CardEventKind::Arrival: {
      if (m_s.cardDisk != -1 || m_s.formatToolOpen) return 0;
      bool removableBranch = false;
      if (g_appConfig.Get(cfg::kAutoPlay) == 1 && text.empty()) {
        // A fresh start shows the backup-file source with nothing open; a
        // card arriving then plays as it does under "Removable Storage".
        removableBranch =
            m_s.sourceKind == SourceKind::Removable || (m_s.sourceKind == SourceKind::BackupFile && !m_s.HasSource());
        if (removableBranch || m_s.sourceKind == SourceKind::LocalDisk) {
          m_s.cardDisk = -1;
          m_sources.RefreshDrives();
          if (AutoPlayList(removableBranch ? m_s.drives.removable : m_s.drives.local, removableBranch)) rescan = false;
        }
      }
      if (!removableBranch && AutoPlayBackupFile(text) == 1) rescan = false;
      break;
    }
    case CardEventKind::Removal:
      m_refusalShown.erase(ev.devnode);  // the next card there is told about again
      if (!ev.devnode.empty() && (ev.devnode == m_s.autoPlayedDriveText || ev.devnode == m_s.cardRootPath)) {
        m_s.cardDisk = -1;
        m_s.autoPlayedDriveText.clear();
      }
      break;
    case CardEventKind::Other: break;
  }
  return rescan ? RescanForOlderRecorder() : 1;
}

int CardDetection::RescanForOlderRecorder() {
  m_sources.RefreshDrives();
  // The open card stays the card while it is present.
  if (m_s.cardDisk != -1) {
    bool present = false;
    for (const auto* list : {&m_s.drives.removable, &m_s.drives.local})
      for (const auto& e : *list) present |= e.diskNumber == m_s.cardDisk;
    if (!present) m_s.cardDisk = -1;
  }
  // Never while a backup or export copies: starting the other player ends this one.
  if (m_s.backupBusy) return 1;
  for (const auto* list : {&m_s.drives.removable, &m_s.drives.local}) {
    for (const DriveEntry& e : *list) {
      if (e.cdrom || e.diskNumber < 1 || e.diskNumber == m_s.cardDisk || m_olderDeclined.count(e.text)) continue;
      if (!EngProbeCard(m_s.ctrl, e.diskNumber)) continue;
      const bool yes = m_ui.AskYesNo(
          Tr("This disk was written by an older recorder. Open it with the older recorder's player? This viewer "
             "will close.") +
          "\n" + e.text);
      if (!yes) {
        m_olderDeclined.insert(e.text);
        continue;
      }
      if (m_ui.LaunchOlderPlayer()) return 1;
    }
  }
  return 1;
}

int CardDetection::AutoPlayBackupFile(const std::string& text) {
  if (g_appConfig.Get(cfg::kAutoPlayDvd) == 0) return 0;
  m_s.cardDisk = -1;
  m_sources.RefreshDrives();
  if (text.empty()) return 0;
  const std::vector<DriveEntry> local = m_s.drives.local;
  for (const DriveEntry& d : local) {
    m_s.localText = d.text;
    const std::string root = d.mountPoints.empty() ? std::string() : d.mountPoints.front();
    const std::string path = root.empty() ? std::string() : FirstBackupFileIn(root);
    if (path.empty()) continue;  // nothing to open: the open source stays
    m_sources.LoadBackupFile(text, path);
    if (m_s.recordings.Spans().empty()) continue;
    m_ui.SetRecordingsDialogVisible(false);
    m_play.Play();
    return 1;
  }
  return 0;
}

int CardDetection::OpenCommandLineFile(const std::string& path) {
  if (path.empty()) return 0;
  m_sources.LoadBackupFile(path, path);
  if (m_s.recordings.Spans().empty()) {
    const std::string why = m_sources.LastOpenError();
    m_ui.ShowMessage(Tr("Cannot play") + " " + path + (why.empty() ? "" : "\n" + why));
    return 0;
  }
  m_ui.SetRecordingsDialogVisible(false);
  // The slider and calendar follow the file's first recording, as they do
  // for an auto-played card.
  m_play.SelectRecording(0, true);
  m_play.Play();
  m_s.cardDisk = -1;
  m_sources.RefreshDrives();
  m_ui.SetRecordingsDialogMode(1);
  m_ui.SetRecordingsDialogVisible(false);
  m_sources.SetSourceKind(SourceKind::BackupFile);
  return 1;
}

bool CardDetection::OpenDroppedFile(const std::string& path) {
  if (!m_sources.OpenBackupFile(path)) return false;
  m_sources.SetSourceKind(SourceKind::BackupFile);
  m_ui.SetRecordingsDialogVisible(true);
  return true;
}
