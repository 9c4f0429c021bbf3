// The main window's side of playback, sources and card detection: it turns
// commands and slider messages into calls of the play logic and shows what
// the logic asks for (PlayerUi).

#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include "config/core/DiskHeadImage.h"
#include "engine/controller/EngineApi.h"
#include "player/core/AppConfig.h"
#include "player/core/CardDetection.h"
#include "player/core/CardWatcher.h"
#include "player/core/PlaybackControl.h"
#include "player/core/SourceControl.h"
#include "player/skin/BitmapSlider.h"
#include "player/skin/VxSkinButton.h"
#include "player/skin/VxSkinSldButton.h"
#include "player/skin/VxSkinSldButton2.h"
#include "player/ui/MapDlg.h"
#include "player/ui/AppMessageBox.h"
#include "player/ui/ConfirmDlg.h"
#include "player/ui/ControlIds.h"
#include "player/ui/DiskDlg.h"
#include "player/ui/MainDlg.h"
#include "player/ui/PanelDlg.h"

namespace {
// The frame-step repeat looks at the buttons this often.
constexpr int kStepRepeatTickMs = 10;
}  // namespace

// The order is fixed: the session gets the engine handle first, then each object is handed the
// ones built before it. SourceControl needs *m_play, and CardDetection needs both, so moving a
// line up would dereference an empty pointer.
void CMainDlg::CreatePlayback() {
  m_session.ctrl = m_ctrl;
  m_play = std::make_unique<PlaybackControl>(m_session, *this);
  m_sources = std::make_unique<SourceControl>(m_session, *this, *m_play);
  m_detect = std::make_unique<CardDetection>(m_session, *this, *m_play, *m_sources);
  m_sources->SetDiskHeadImage(BuildDiskHeadImage);
  m_stepTimer = new QTimer(this);
  m_stepTimer->setInterval(kStepRepeatTickMs);
  // The timer runs only while a frame button is held. Each tick passes the state of both buttons
  // to StepRepeatTick, and the first false result stops the timer until StartStepRepeat starts it
  // again.
  connect(m_stepTimer, &QTimer::timeout, this, [this] {
    if (!m_play->StepRepeatTick(FrameButtonHeld(kIdPrevFrame), FrameButtonHeld(kIdNextFrame))) m_stepTimer->stop();
  });
  setAcceptDrops(true);
}

// May be called again with another source: the earlier watcher is deleted first, and its
// connection goes with it, so an event is not handled twice. A source that cannot be watched costs
// only a warning, and the window works on without card events.
void CMainDlg::WatchCards(std::unique_ptr<IBlockEventSource> source) {
  delete m_cardWatcher;
  m_cardWatcher = new CCardWatcher(std::move(source), this);
  if (!m_cardWatcher->IsWatching()) qWarning("Cards are not detected as they arrive: no device events to watch");
  connect(m_cardWatcher, &CCardWatcher::cardEvent, this, [this](const CardEvent& e) {
    // m_detect is tested when the event arrives, not when the connection is made, so the watcher
    // may be set up before CreatePlayback has run.
    if (m_detect) m_detect->OnDeviceChange(e);
  });
}

// A layout without that button gives a null pointer, which counts as not held.
bool CMainDlg::FrameButtonHeld(int id) const {
  const CVxSkinButton* b = SkinButton(id);
  return b && b->IsPressed();
}

// ---- commands ----

bool CMainDlg::PlaybackCommand(int id) {
  // The result tells the caller whether the id belongs to this group, not whether the command had
  // an effect. Stop in the map-replay layout does nothing and still returns true; an id missing
  // from the switch returns false.
  PlaybackControl& p = *m_play;
  switch (id) {
    case kIdPrevFile: p.PrevFile(); break;
    case kIdPrevFrame: p.FrameStep(false); break;
    case kIdBackwardPlay: p.BackwardPlay(); break;
    case kIdPause: p.Pause(); break;
    // In the map-replay layout Play replays the map's track and Stop has
    // nothing of the engine's to stop.
    case kIdStop:
      if (!m_mapReplay) p.Stop();
      break;
    case kIdPlay:
      if (m_mapReplay)
        m_mapDlg->StartTrackReplay(-1);
      else
        p.Play();
      break;
    case kIdNextFrame: p.FrameStep(true); break;
    case kIdNextFile: p.NextFile(); break;
    case kIdSlower: p.Slower(); break;
    case kIdFaster: p.Faster(); break;
    case kIdSnapShot: p.Snapshot(); break;
    case kIdVolumeMin: p.VolumeDown(); break;
    case kIdVolumeMax: p.VolumeUp(); break;
    case kIdMarkIn: p.Mark(false); break;
    case kIdMarkOut: p.Mark(true); break;
    case kIdReplay: p.Replay(); break;
    case kIdPlayback:
    case kIdPlaybackHidden: m_diskDlg->SetBackupMode(0); break;
    case kIdBackup: m_diskDlg->SetBackupMode(1); break;
    case kIdMarkSave: m_diskDlg->MarkSave(m_session.currentRecording); break;
    case kIdConfiguration: OnConfiguration(); break;
    case kIdWifiSetting: OnWifiSetting(); break;
    default: return false;
  }
  return true;
}

void CMainDlg::OnRecordListDoubleClicked() {
  const QList<QTreeWidgetItem*> selected = m_recordList->selectedItems();
  // The row number serves as the recording's index, which holds because RecordingsChanged adds one
  // top-level row per entry, in the order of Entries(). Sorting the list on screen would open the
  // wrong recording.
  if (!selected.isEmpty()) m_play->OpenRecording(m_recordList->indexOfTopLevelItem(selected.front()));
  NoteUserActivity();
}

// ---- PlayerUi ----

std::optional<Credentials> CMainDlg::AskCardPassword() {
  // m_promptParent is set only while CheckPlaybackPassword runs; at other times the question opens
  // over the main window.
  return CConfirmDlg::Ask(m_promptParent ? m_promptParent : this);
}

bool CMainDlg::CheckPlaybackPassword(const CardSettingsBlock* block, QWidget* parent) {
  // The play logic knows nothing of widgets, so the parent is left in a member, where
  // AskCardPassword finds it if the check has to ask. It is cleared afterwards because the widget
  // may not live longer than this call.
  m_promptParent = parent;
  const bool passed = m_play->CheckPlaybackPassword(block);
  m_promptParent = nullptr;
  return passed;
}

bool CMainDlg::RepairCardHead(const std::string& driveText, int disk, bool check) {
  return m_sources->RepairHead(driveText, disk, check);
}

bool CMainDlg::SelectSourceDrive(const std::string& driveText) { return m_sources->SelectSourceDrive(driveText); }

// A notice does not hold up the work that raised it: it stays open on its
// own until the user closes it.
void CMainDlg::ShowMessage(const std::string& text) {
  auto* box = new QMessageBox(QMessageBox::Information, QString::fromLatin1(kAppName), QString::fromStdString(text),
                              QMessageBox::Ok, this);
  // open() returns at once, so the box cannot be a local object; it lives on the heap and deletes
  // itself when closed.
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

bool CMainDlg::AskYesNo(const std::string& text) {
  QMessageBox box(QMessageBox::Question, QString::fromLatin1(kAppName), QString::fromStdString(text),
                  QMessageBox::Yes | QMessageBox::No, this);
  // Enter and Esc both give No, so only a deliberate Yes returns true. Unlike ShowMessage, this
  // call waits for the answer in an event loop of its own, and other events of the window can be
  // handled meanwhile.
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

void CMainDlg::Defer(int ms, std::function<void()> fn) {
  // Tied to this window: nothing runs after it is gone.
  QTimer::singleShot(ms, this, [this, fn = std::move(fn)] {
    // The context object cancels the call once the window has been deleted; m_destroyed is looked
    // at as well, at the moment the timer fires.
    if (!m_destroyed) fn();
  });
}

void CMainDlg::ShowPlayViews() {
  // The map is put back into its dock rectangle in every layout, then the next line hides it again
  // unless the layout is the 8-channel one. A later show therefore finds it docked.
  m_mapDlg->DockAndShow();
  m_mapDlg->setVisible(m_channelLayout == 8);
  if (m_mapReplay) return;
  // The layout number is also the count of panels: layout 4 shows panels 0 to 3. m_channels must
  // hold at least as many panels as the largest layout number.
  for (int c = 0; c < m_channelLayout; ++c) m_channels[c]->show();
  RefreshChannelWindows();
}

void CMainDlg::StopPlayViews() {
  m_refreshRepeat = false;
  m_mapDlg->ResetMap();
  m_mapDlg->hide();
  // Goes through the whole of m_channels, not just the first m_channelLayout panels as
  // ShowPlayViews does, so a panel left over from a larger layout is hidden too.
  for (CPanelDlg* panel : m_channels) {
    panel->DockChannelWindow();
    panel->hide();
  }
}

// A click on the drawn track seeks there; the map restarts its track after.
void CMainDlg::ConnectMapView() {
  connect(m_mapDlg, &CMapDlg::GsensorClearRequested, this, [this] { ClearGsensorSamples(); });
  connect(m_mapDlg, &CMapDlg::SeekRequested, this, [this](quint32 t) {
    // The handle is read at each click, so a click made while no engine is open is dropped.
    if (m_ctrl) EngSeek(m_ctrl, TimeSeconds(t));
  });
}

void CMainDlg::FetchTelemetry() { OnTrailerReady(); }

void CMainDlg::PlayControlsChanged() {
  const PlayControls& c = m_play->Controls();
  // While the user drags, the logic's position must not pull the thumb from under the mouse, so
  // the position slider and the mark bar keep their state. The tooltip, speed and volume below are
  // still updated during the drag.
  if (!m_play->SliderDragging()) {
    // The range goes before the position, here and on the mark bar, so that a position is never
    // set against the range of the previous recording.
    m_positionSlider->SetRange(c.positionMin, c.positionMax);
    m_positionSlider->SetPos(c.position);
    m_markBar->SetRange(c.markMin, c.markMax);
    m_markBar->SetThumbPos(0, c.markIn);
    m_markBar->SetThumbPos(1, c.markOut);
  }
  m_positionSlider->setToolTip(QString::fromStdString(c.positionTooltip));
  m_speedSlider->SetRange(0, kMaxSpeedIndex);
  m_speedSlider->SetPos(c.speedThumb);
  m_volumeSlider->SetPos(c.volumeSlider);
  m_volumeSlider->SetSilent(c.volumeSilent);
  m_volumePercentSlider->SetPos(c.volumePercent);
}

bool CMainDlg::ChannelWindowVisible(int channel) {
  const CPanelDlg* panel = ChannelWindow(channel);
  return panel && panel->isVisible();
}

std::string CMainDlg::SnapshotFolder() { return m_diskDlg->SnapshotFolder().toStdString(); }

void CMainDlg::OpenFolder(const std::string& folder) {
  // Opened as a folder, never run: a name cannot make it a program or a URL.
  const QFileInfo info(QString::fromStdString(folder));
  // A missing path or a plain file opens nothing and gives no message. A relative folder is made
  // absolute first, because a file URL has no working directory to start from.
  if (info.isDir()) QDesktopServices::openUrl(QUrl::fromLocalFile(QDir(info.filePath()).absolutePath()));
}

void CMainDlg::StartStepRepeat() { m_stepTimer->start(); }

void CMainDlg::RecordingsChanged() {
  // clear() deletes the old items, so pointers to rows must not be kept across this call. The new
  // items belong to the list and are appended in entry order, which gives each row the index of
  // its recording.
  m_recordList->clear();
  for (const RecordingListEntry& e : m_session.recordings.Entries())
    new QTreeWidgetItem(m_recordList, {QString::fromStdString(e.startText), QString::fromStdString(e.endText),
                                       QString::fromStdString(e.durationText)});
  m_diskDlg->SyncRecordings();
}

void CMainDlg::SelectRecordingRow(int row) {
  // topLevelItem returns null for a row outside the list, such as -1. The selection here then
  // stays as it was, but the disk dialog is still given the number.
  if (QTreeWidgetItem* item = m_recordList->topLevelItem(row)) {
    m_recordList->setCurrentItem(item);
    item->setSelected(true);
  }
  m_diskDlg->SelectRow(row);
}

void CMainDlg::DrivesChanged() { m_diskDlg->SyncDrives(); }
void CMainDlg::SetRecordingsDialogVisible(bool visible) { m_diskDlg->setVisible(visible); }
void CMainDlg::SetRecordingsDialogMode(int mode) { m_diskDlg->SetBackupMode(mode); }
void CMainDlg::SetRangePicker(bool end, TimeSeconds localTime) { m_diskDlg->SetRangePicker(end, localTime); }
void CMainDlg::SetBackupProgress(int percent) { m_diskDlg->SetProgress(percent); }
void CMainDlg::BackupFinished() { m_diskDlg->Backups().OnBackupFinished(); }
void CMainDlg::SetCaption(const std::string& text) { setWindowTitle(QString::fromStdString(text)); }

void CMainDlg::SyncRecordListSelection() { m_diskDlg->SyncRecordListSelection(m_session.currentRecording); }

// ---- dropped files ----

void CMainDlg::dragEnterEvent(QDragEnterEvent* e) {
  // Without this acceptance Qt sends no dropEvent, so a drag that carries no URLs, such as plain
  // text, ends here.
  if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void CMainDlg::dropEvent(QDropEvent* e) {
  const QList<QUrl> urls = e->mimeData()->urls();
  // The first URL decides alone: if it is a web address, the drop is refused even when local files
  // follow it.
  if (urls.isEmpty() || !urls.front().isLocalFile()) return;
  // Only the first file counts; it is opened, not played.
  m_detect->OpenDroppedFile(urls.front().toLocalFile().toStdString());
  e->acceptProposedAction();
}
