#pragma once
// The format tool: pick a whole card, then format it into the recorder's
// layout or restore it to one plain FAT32 partition. The checks and the
// writing are CardFormat's; this dialog asks, shows and waits. While a job
// runs the dialog cannot be closed. GUI thread only.

#include <QDialog>

#include "config/core/CardJobThread.h"

class CCardPicker;
class CMainDlg;
class QCheckBox;
class QComboBox;
class QProgressBar;
class QPushButton;
class QRadioButton;

class CFormatDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CFormatDlg(CMainDlg* main);
  ~CFormatDlg() override;

  // The job's progress into the bar; the main window's timer calls it.
  void UpdateProgress();
  bool Busy() const { return m_job.Busy(); }

  void OnBnClickedFormat() { StartJob(CardJob::Format); }
  void OnBnClickedRestore() { StartJob(CardJob::Restore); }
  CCardPicker* LocalList() const { return m_local; }
  CCardPicker* RemovableList() const { return m_removable; }

  // Closing is refused while a job runs.
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void BuildControls();
  void FillLanguageList();
  void RefillDrives();
  void SelectList(bool removable);
  void EnableActions();
  void StartJob(CardJob job);
  void OnJobFinished();
  void Say(const CardJobOutcome& outcome);

  CMainDlg* m_main;
  QRadioButton* m_localRadio = nullptr;
  QRadioButton* m_removableRadio = nullptr;
  CCardPicker* m_local = nullptr;
  CCardPicker* m_removable = nullptr;
  QCheckBox* m_fat32 = nullptr;
  QPushButton* m_format = nullptr;
  QPushButton* m_restore = nullptr;
  QProgressBar* m_progress = nullptr;
  QComboBox* m_language = nullptr;
  CardJobThread m_job;
  CardJob m_running = CardJob::Format;
};
