#pragma once
// The recordings and backup dialog: where recordings come from (removable
// storage, a local disk, a backup file), the list of the source's
// recordings, and the folders, format, time range and progress of a backup.
// A modeless child of the main window that hides instead of closing. It
// shows the session's state and hands every action to the sources logic or
// to its BackupControl (the run of a backup or export); it keeps no state
// of its own but its widgets. GUI thread only.

#include <QDialog>
#include <array>
#include <memory>

#include "engine/storage/CardTime.h"
#include "player/core/BackupControl.h"
#include "player/core/PlayerSession.h"

class CCardPicker;
class CMainDlg;
class PlaybackControl;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class SourceControl;

class CDiskDlg : public QDialog, public BackupView {
  Q_OBJECT

 public:
  CDiskDlg(CMainDlg* main, PlayerSession& session, SourceControl& sources, PlaybackControl& play);

  // Views of the session.
  void SyncDrives();
  void SyncRecordings();
  void SelectRow(int row);
  // Checks and selects only the current recording's row.
  void SyncRecordListSelection(int current);

  // 1 Backup, 0 Playback. Asking for the mode the visible dialog already
  // has hides it; otherwise it is shown where it is.
  void SetBackupMode(int mode);
  int DialogMode() const { return m_dialogMode; }
  void SetRangePicker(bool end, TimeSeconds localTime);
  TimeSeconds RangePicker(bool end) const;
  QString SnapshotFolder() const;
  QString BackupFolder() const;
  void SetProgress(int percent);

  // Backup (button 1113): a raw backup or AVI export of the selected rows,
  // or of the picked range of one row.
  void OnBnClickedBackup();
  // Mark Save: the marked range of the current recording, in Backup mode.
  void MarkSave(int current);
  // The main window's trailer handler, while a backup or export runs: the
  // last trailer copied from the engine moves the progress.
  void UpdateBackupProgress(const ChunkTrailer& trailer);
  BackupControl& Backups() { return *m_backup; }

  // The radio buttons' handlers.
  void OnBnClickedRemovableStorage();
  void OnBnClickedBackupFile();
  void OnBnClickedLocalDisk();
  void SelectBackupFileSource() { OnBnClickedBackupFile(); }
  // Browse: a file dialog for a ".sd" file.
  void OnBnClickedBrowse();
  // Search: the backup file of the backup folder that holds the start picker's time.
  void OnBnClickedSearch();

  // Controls, for the main window and the tests.
  CCardPicker* RemovableCombo() const { return m_removable; }
  CCardPicker* LocalCombo() const { return m_local; }
  QTreeWidget* RecordList() const { return m_list; }
  QLineEdit* BackupFileEdit() const { return m_backupFile; }
  QLineEdit* SnapshotFolderEdit() const { return m_snapshotFolder; }
  QRadioButton* Radio(SourceKind kind) const;
  QComboBox* FormatCombo() const { return m_format; }
  QCheckBox* AudioBox(int channel) const { return m_audio[std::size_t(channel)]; }
  QPushButton* BackupButton() const { return m_backupButton; }
  QPushButton* StopButton() const { return m_stopButton; }
  QLabel* TimeLeftLabel() const { return m_timeLeft; }

 protected:
  void closeEvent(QCloseEvent* e) override;
  // BackupView.
  void ShowBackupRunning(bool running) override;
  void ShowBackupProgress(int percent, const std::string& timeLeft) override;

 private:
  void FitColumns();
  QWidget* BuildSourcePanel();
  QWidget* BuildSettingPanel();
  void OnItemChanged(QTreeWidgetItem* item);
  void OnSelectionChanged();
  void OnDoubleClicked(QTreeWidgetItem* item);
  void PickersFromRow(int row);
  QList<int> SelectedRows() const;
  void ShowOpenError();
  void OnFormatChanged(int index);

  CMainDlg* const m_main;
  PlayerSession& m_s;
  SourceControl& m_sources;
  PlaybackControl& m_play;

  // GUI thread only.
  int m_dialogMode = 1;
  bool m_busy = false;  // while the list is being rebuilt or restyled
  QRadioButton* m_radioRemovable = nullptr;
  QRadioButton* m_radioBackupFile = nullptr;
  QRadioButton* m_radioLocal = nullptr;
  CCardPicker* m_removable = nullptr;
  CCardPicker* m_local = nullptr;
  QLineEdit* m_backupFile = nullptr;
  QPushButton* m_browse = nullptr;
  QPushButton* m_search = nullptr;
  QTreeWidget* m_list = nullptr;
  QWidget* m_settingPanel = nullptr;
  QLineEdit* m_snapshotFolder = nullptr;
  QLineEdit* m_backupFolder = nullptr;
  QDateTimeEdit* m_startPicker = nullptr;
  QDateTimeEdit* m_endPicker = nullptr;
  QProgressBar* m_progress = nullptr;
  QLabel* m_timeLeft = nullptr;
  QComboBox* m_format = nullptr;
  std::array<QCheckBox*, 4> m_audio{};
  QPushButton* m_backupButton = nullptr;
  QPushButton* m_stopButton = nullptr;
  std::unique_ptr<BackupControl> m_backup;
};
