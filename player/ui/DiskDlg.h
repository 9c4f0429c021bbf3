#pragma once
// The recordings and backup dialog, as far as the main window needs it yet:
// opening a backup file through the engine and telling whether it holds
// recordings. Its lists, drives and backups come with it.

#include <QDialog>

class CMainDlg;

class CDiskDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CDiskDlg(CMainDlg* main);

  // Opens the file as the source and reads its index; false when it cannot
  // be opened or read (LastError says why).
  bool LoadBackupFile(const QString& folder, const QString& path);
  int RecordingCount() const { return m_recordings; }
  QString LastError() const { return m_error; }
  void SetBackupMode(int mode) { m_dialogMode = mode; }
  int DialogMode() const { return m_dialogMode; }
  void SelectBackupFileSource() { m_sourceKind = 1; }
  int SourceKind() const { return m_sourceKind; }

 private:
  CMainDlg* const m_main;
  int m_sourceKind = 2;   // 0 removable storage, 1 backup file, 2 local disk
  int m_dialogMode = 1;   // 1 backup, 0 playback
  int m_recordings = 0;
  QString m_browseFolder;
  QString m_error;
};
