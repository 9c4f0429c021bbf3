#include "player/core/SourceControl.h"

#include <algorithm>
#include <filesystem>

#include "player/core/AppConfig.h"
#include "player/core/DiskHeadRepair.h"

namespace {

std::string Tr(const char* english) { return g_appConfig.Translate(english); }

std::string CollapseSlashes(std::string path) {
  std::string out;
  for (char c : path)
    if (!(c == '/' && !out.empty() && out.back() == '/')) out.push_back(c);
  return out;
}

bool EndsWithSd(const std::string& name, bool anyCase) {
  if (name.size() < 3) return false;
  std::string end = name.substr(name.size() - 3);
  if (anyCase) std::transform(end.begin(), end.end(), end.begin(), [](unsigned char c) { return std::tolower(c); });
  return end == ".sd";
}

}  // namespace

namespace {
std::vector<std::string> BackupFilesIn(const std::string& folder) {
  std::error_code ec;
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = e.path().filename().string();
    if (EndsWithSd(name, true) && e.is_regular_file(ec)) names.push_back(e.path().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}
}  // namespace

std::string FirstBackupFileIn(const std::string& folder) {
  const std::vector<std::string> names = BackupFilesIn(folder);
  return names.empty() ? std::string() : names.front();
}

SourceControl::SourceControl(PlayerSession& session, PlayerUi& ui, PlaybackControl& play)
    : m_s(session), m_ui(ui), m_play(play) {}

void SourceControl::RefreshDrives() {
  (void)EnumerateDrives(&m_s.drives);  // without udev the drive lists stay empty and nothing is offered
  auto listed = [](const std::vector<DriveEntry>& list, const std::string& text) {
    return std::any_of(list.begin(), list.end(), [&](const DriveEntry& e) { return e.text == text; });
  };
  if (!listed(m_s.drives.removable, m_s.removableText)) m_s.removableText.clear();
  if (!listed(m_s.drives.local, m_s.localText)) m_s.localText.clear();
  m_ui.DrivesChanged();
}

void SourceControl::SetSourceKind(SourceKind kind) {
  m_s.sourceKind = kind;
  m_ui.DrivesChanged();
}

const DriveEntry* SourceControl::FindListed(const std::string& text) const {
  for (const auto* list : {&m_s.drives.removable, &m_s.drives.local})
    for (const auto& e : *list)
      if (e.text == text) return &e;
  return nullptr;
}

bool SourceControl::SelectSourceDrive(const std::string& text) {
  RefreshDrives();
  for (const auto& e : m_s.drives.local)
    if (e.text == text) {
      m_s.sourceKind = SourceKind::LocalDisk;
      m_s.localText = text;
    }
  for (const auto& e : m_s.drives.removable)
    if (e.text == text) {
      m_s.sourceKind = SourceKind::Removable;
      m_s.removableText = text;
    }
  m_ui.DrivesChanged();
  const bool ok = OpenDriveSource(text);
  m_s.selectedDriveText = text;
  return ok;
}

bool SourceControl::OpenDriveSource(const std::string& text) {
  if (!OpenCardSource(text)) return false;
  m_ui.TimelineChanged();
  return true;
}

bool SourceControl::ResolveDriveNumber(const std::string& text) {
  m_s.cardRootPath = text;
  if (const DriveEntry* e = FindListed(text); e && e->diskNumber >= 0) {
    m_s.cardDisk = e->diskNumber;
    return true;
  }
  int disk = -1;
  if (!GetPhysicalDriveNumber(text, &disk, nullptr)) return false;
  m_s.cardDisk = disk;
  return true;
}

bool SourceControl::OpenCardSource(const std::string& text) {
  m_lastError.clear();
  m_passwordRefused = false;
  if (!ResolveDriveNumber(text)) {
    m_s.cardRootPath.clear();
    m_lastError = text + " is not a drive the viewer can open";
    return false;
  }
  const int disk = m_s.cardDisk;
  const bool settingsRead = LoadCardSettings(disk, &m_s.cardSettings);
  // The card's unit (or the defaults' for a damaged sector) replaces the configured one.
  m_ui.SpeedUnitChanged();
  if (!settingsRead) {
    m_s.cardSettings.magic = 0;  // nothing in an invalid sector counts as a password
    m_s.passwordPassed = true;
  } else if (!m_play.CheckPlaybackPassword()) {
    m_s.passwordPassed = false;
    m_passwordRefused = true;
    m_play.CloseSource();  // forgets the card too
    return false;
  } else {
    m_s.passwordPassed = true;
  }
  EngOpenSource(m_s.ctrl, "tov2://" + std::to_string(disk));
  m_s.backupFilePath.clear();
  if (EngReadIndex(m_s.ctrl)) RepairHead(text, disk, true);
  // The list shows the card's times in the card's own zone, as the slider
  // and the pickers will: take the zone before the list is built.
  UpdateTimeOffset();
  BuildRecordingList(false);
  return true;
}

bool SourceControl::RepairHead(const std::string& text, int disk, bool check) {
  if (!m_image) return false;
  int programDisk = -1;
  // -1 stays when the program runs from no listed disk.
  (void)GetPhysicalDriveNumber(g_appConfig.ProgramFolder(), &programDisk, nullptr);
  RepairPrompts prompts{[this](const std::string& q) { return m_ui.AskYesNo(Tr(q.c_str())); }};
  const RepairResult r = RepairCardHead({disk, check, programDisk}, m_image(), prompts);
  if (r.outcome == RepairOutcome::Unchanged || r.outcome == RepairOutcome::Declined) return r.Succeeded();
  if (r.outcome == RepairOutcome::Rewritten) {
    if (check) m_ui.ShowMessage(Tr("The disk head of the card was rewritten.") + "\n" + text);
    return true;
  }
  std::string message = r.text.empty() ? std::string() : Tr(r.text.c_str());
  if (!r.detail.empty()) message += (message.empty() ? "" : "\n") + r.detail;
  m_ui.ShowMessage(message);
  return false;
}

void SourceControl::ResetCardSettings() {
  ResetCardSettingsWithoutCard(&m_s.cardSettings, std::int32_t(m_s.timeOffset));
}

void SourceControl::UpdateTimeOffset() {
  m_s.timeOffset = CardZoneOffset(m_s.cardSettings);
  EngSetTimeOffset(m_s.ctrl, m_s.timeOffset);
}

void SourceControl::LoadBackupFile(const std::string& folder, const std::string& path) {
  m_s.browseFolder = folder;
  m_play.Stop();
  m_s.cardDisk = -1;
  m_s.cardRootPath.clear();
  ResetCardSettings();
  EngOpenSource(m_s.ctrl, path);
  m_s.backupFilePath = CollapseSlashes(path);
  m_ui.DrivesChanged();
  BuildRecordingList(false);
}

bool SourceControl::OpenBackupFile(const std::string& path) {
  if (path.empty() || !EndsWithSd(path, false)) return false;
  const std::string folder = m_s.browseFolder;
  LoadBackupFile(folder, path);
  return true;
}

void SourceControl::ClearRecordingLists() {
  m_play.Stop();
  m_s.recordings.Clear();
  m_ui.RecordingsChanged();
  m_ui.TimelineChanged();
}

void SourceControl::BuildRecordingList(bool keepFilter) {
  m_play.SelectRecording(-1, false);
  ClearRecordingLists();
  m_s.recordings.Build(m_s.Walker(), m_s.timeOffset, m_s.backupFilePath, keepFilter);
  m_lastError = m_s.recordings.Empty() ? EngGetLastError(m_s.ctrl) : std::string();
  m_ui.RecordingsChanged();
  m_ui.TimelineChanged();
  // A freshly opened source says once what its index left out; an empty
  // list reports it with the reason nothing is listed.
  if (keepFilter) return;
  m_s.pictureRefusalShown = false;
  const std::string note = EngGetIndexNote(m_s.ctrl);
  if (note.empty()) return;
  if (m_s.recordings.Empty())
    m_lastError += (m_lastError.empty() ? "" : "\n") + note;
  else
    m_ui.ShowMessage(note);
}

void SourceControl::CycleFilter() {
  m_play.SelectRecording(-1, false);
  m_play.Stop();
  m_s.recordings.CycleFilter(m_s.Walker(), m_s.timeOffset, m_s.backupFilePath);
  m_ui.RecordingsChanged();
  m_ui.TimelineChanged();
}

// Each candidate is read by an engine of its own, so that what is open
// stays open until a file holding the time is found.
bool SourceControl::SearchBackupFile(const std::string& folder, TimeSeconds start) {
  const TimeSeconds t0 = start - m_s.timeOffset;
  for (const std::string& path : BackupFilesIn(folder)) {
    if (!BackupFileHolds(path, t0)) continue;
    m_play.CloseSource();
    LoadBackupFile(m_s.browseFolder, path);
    SetSourceKind(SourceKind::BackupFile);
    return true;
  }
  return false;
}

bool SourceControl::BackupFileHolds(const std::string& path, TimeSeconds t) {
  CNlpCtrl* probe = EngCreate();
  if (!probe) return false;
  TimeSeconds first = 0, last = 0;
  if (EngOpenSource(probe, path) != kSourceNone) {
    for (const LoadedEntry* e = EngReadIndex(probe); e; e = EngNextEntry(probe, e)) {
      if (e->speculative) continue;
      if (first == 0 || e->Start() < first) first = e->Start();
      last = std::max(last, e->End());
    }
  }
  EngDestroy(probe);
  return first != 0 && first <= t && t <= last;
}

void SourceControl::OnRemovableSelected(const std::string& text) {
  if (text.empty()) return;
  RetryRemovable(text, 1, ++m_selectionGeneration);
}

void SourceControl::RetryRemovable(const std::string& text, int attempt, int generation) {
  if (generation != m_selectionGeneration) return;
  if (SelectSourceDrive(text)) {
    if (m_s.recordings.Empty() && !m_lastError.empty()) m_ui.ShowMessage(m_lastError);
    return;
  }
  if (m_passwordRefused) return;  // a refused password ends the tries without a message
  if (attempt < kDriveRetries) {
    m_ui.Defer(kDriveRetryMs, [this, text, attempt, generation] { RetryRemovable(text, attempt + 1, generation); });
    return;
  }
  m_ui.ShowMessage("open  " + text + " failed" + (m_lastError.empty() ? "" : "\n" + m_lastError));
}

void SourceControl::OnLocalSelected(const std::string& text) {
  if (text.empty()) return;
  ++m_selectionGeneration;
  const DriveEntry* e = FindListed(text);
  if (!e || !e->cdrom) {
    if (SelectSourceDrive(text) && m_s.recordings.Empty() && !m_lastError.empty()) m_ui.ShowMessage(m_lastError);
    return;
  }
  const std::string root = e->mountPoints.empty() ? std::string() : e->mountPoints.front();
  m_s.sourceKind = SourceKind::BackupFile;
  LoadBackupFile(root, root.empty() ? std::string() : FirstBackupFileIn(root));
  SetSourceKind(SourceKind::BackupFile);
}
