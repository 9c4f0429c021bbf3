/*
 * Lets the user pick a disk and run one format or restore job on it, with a language list and a
 * version text beside it. The pickers' aboutToDrop callback refills both device lists, and a
 * chosen device turns the two action buttons on. StartJob takes the choice through plan, question
 * and password before the job thread gets it, and the thread's end comes back as a queued call to
 * OnJobFinished. Until then the job's busy state blocks a second start and closing.
 */
#include "player/ui/FormatDlg.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include "player/core/AppConfig.h"
#include "player/core/CardChoices.h"
#include "player/core/ConfigKeys.h"
#include "player/ui/AppMessageBox.h"
#include "player/ui/CardPicker.h"
#include "player/ui/MainDlg.h"
#include "platform/FormatGuard.h"

namespace {

constexpr char kCaption[] = "Format Tool Dialog";
constexpr char kVersionText[] = "2015-05-12 V2.0.6.77";

QString Text(const std::string& english) { return QString::fromStdString(g_appConfig.Translate(english)); }

template <typename W>
W* Named(W* w, const char* id) {
  w->setObjectName(id);
  return w;
}

}  // namespace

CFormatDlg::CFormatDlg(CMainDlg* main) : QDialog(main), m_main(main) {
  setWindowIcon(main->windowIcon());
  setWindowTitle(Tr(main->IsSourceBackupFile() ? "Please selected valid Disk" : kCaption));
  BuildControls();
  FillLanguageList();
  SelectList(false);
  EnableActions();
}

CFormatDlg::~CFormatDlg() = default;  // the job thread joins; a running job is never left behind

void CFormatDlg::BuildControls() {
  auto* grid = new QGridLayout(this);
  auto* disks = new QGroupBox(Tr("Format And Clean Record Data"), this);
  auto* d = new QGridLayout(disks);
  m_localRadio = Named(new QRadioButton(Tr("Local Disk"), disks), "1054");
  m_removableRadio = Named(new QRadioButton(Tr("Removable Storage"), disks), "1053");
  m_local = Named(new CCardPicker(disks), "1011");
  m_removable = Named(new CCardPicker(disks), "1013");
  m_fat32 = Named(new QCheckBox(Tr("Format FAT32 Data"), disks), "1014");
  m_fat32->setChecked(true);
  // Hiding the box does not uncheck it: with the setting at 0 it stays checked, and StartJob still
  // reads true for alwaysWriteHead.
  m_fat32->setVisible(g_appConfig.Get(cfg::kShowFormatFat32) != 0);
  m_format = Named(new QPushButton(Tr("Format"), disks), "1");
  m_progress = Named(new QProgressBar(disks), "1111");
  m_progress->setRange(0, 100);
  m_progress->setValue(0);
  d->addWidget(m_localRadio, 0, 0);
  d->addWidget(m_local, 0, 1);
  d->addWidget(m_removableRadio, 1, 0);
  d->addWidget(m_removable, 1, 1);
  d->addWidget(m_fat32, 2, 0);
  d->addWidget(m_format, 2, 1);
  d->addWidget(m_progress, 3, 0, 1, 2);
  grid->addWidget(disks, 0, 0);

  auto* restore = new QGroupBox(Tr("Restore Full Disk Space"), this);
  m_restore = Named(new QPushButton(Tr("Restore"), restore), "1105");
  (new QGridLayout(restore))->addWidget(m_restore, 0, 0);
  grid->addWidget(restore, 1, 0);

  auto* language = new QGroupBox(Tr("Language Setting"), this);
  m_language = Named(new QComboBox(language), "1010");
  (new QGridLayout(language))->addWidget(m_language, 0, 0);
  grid->addWidget(language, 2, 0);

  auto* version = new QGroupBox(Tr("Current Version"), this);
  auto* versionText = Named(new QLineEdit(Tr(kVersionText), version), "1162");
  versionText->setReadOnly(true);
  (new QGridLayout(version))->addWidget(versionText, 0, 0);
  grid->addWidget(version, 3, 0);

  // clicked comes from the user, not from setChecked, so SelectList can set both buttons without
  // calling itself again.
  connect(m_localRadio, &QRadioButton::clicked, this, [this] { SelectList(false); });
  connect(m_removableRadio, &QRadioButton::clicked, this, [this] { SelectList(true); });
  for (CCardPicker* p : {m_local, m_removable}) {
    p->aboutToDrop = [this] { RefillDrives(); };
    connect(p, &QComboBox::currentIndexChanged, this, [this] { EnableActions(); });
  }
  connect(m_format, &QPushButton::clicked, this, [this] { OnBnClickedFormat(); });
  connect(m_restore, &QPushButton::clicked, this, [this] { OnBnClickedRestore(); });
  // activated fires only on a user's choice; the setCurrentIndex in FillLanguageList, run after
  // this connection is made, saves nothing and shows no message.
  connect(m_language, &QComboBox::activated, this, [this](int index) {
    g_appConfig.SetChosenLanguage(m_language->itemData(index).toInt());
    AppMessageBox(this, Tr("After change language settings please restart program"));
  });
}

void CFormatDlg::FillLanguageList() {
  const auto& table = LanguageTable();
  for (int row = 0; row < kLanguageCount; ++row) {
    if (table[std::size_t(row)].id == kLanguageIdLeftOutOfFormatList) continue;
    if (row != kEnglishRow && !g_appConfig.IsLanguagePresent(row)) continue;
    // The table row goes along as item data because skipped rows shift the list: if row 1 is left
    // out, row 2 stands at index 1 but still carries 2. English needs no presence check.
    m_language->addItem(QString::fromUtf8(table[std::size_t(row)].nativeName), row);
  }
  // findData gives -1 when the chosen language is not listed, which leaves the list with nothing
  // selected.
  m_language->setCurrentIndex(m_language->findData(g_appConfig.ChosenLanguage()));
}

// Both lists afresh; what was chosen stays chosen only while still offered.
void CFormatDlg::RefillDrives() {
  DriveLists lists;
  (void)EnumerateDrives(&lists);  // without udev the pickers stay empty, which offers no card to format
  DriveLists usbDisks;
  // A copy with just the local entries keeps the drives of the other lists out of the first
  // picker.
  usbDisks.local = lists.local;
  m_local->SetChoices(CardChoices(usbDisks, CardChoiceLists::kRemovableOrUsb), {});
  m_removable->SetChoices(CardChoices(lists, CardChoiceLists::kRemovable), {});
  EnableActions();
}

void CFormatDlg::SelectList(bool removable) {
  m_localRadio->setChecked(!removable);
  m_removableRadio->setChecked(removable);
  m_local->setEnabled(!removable);
  m_removable->setEnabled(removable);
  EnableActions();
}

void CFormatDlg::EnableActions() {
  // Only the checked radio button's list counts, so a device left selected in the other list does
  // not enable the buttons.
  const CCardPicker* list = m_removableRadio->isChecked() ? m_removable : m_local;
  const bool ready = !m_job.Busy() && !list->SelectedText().empty();
  m_format->setEnabled(ready);
  m_restore->setEnabled(ready);
}

// Every check is made before anything is written: the plan reads only, the
// question names the disk, the card's password guards its data.
void CFormatDlg::StartJob(CardJob job) {
  // OnBnClickedFormat and OnBnClickedRestore are public and can be called while the buttons are
  // disabled, so the busy state and an empty choice are checked again here.
  if (m_job.Busy()) return;
  const CCardPicker* list = m_removableRadio->isChecked() ? m_removable : m_local;
  CardJobRequest request;
  request.job = job;
  request.device = list->SelectedText();
  request.alwaysWriteHead = m_fat32->isChecked();
  request.programFolder = g_appConfig.ProgramFolder();
  if (request.device.empty()) {
    AppMessageBox(this, Tr("Please Select a Device"));
    return;
  }
  CardJobOutcome refusal;
  const std::optional<CardJobPlan> plan = PlanCardJob(request, &refusal);
  if (!plan) {
    Say(refusal);
    return;
  }
  const QString question = Tr(job == CardJob::Format ? "Format this disk" : "Restore this disk") + " - " +
                           QString::fromStdString(DescribeForQuestion(plan->drive)) + "?";
  QMessageBox box(QMessageBox::Warning, QString::fromLatin1(kAppName), question, QMessageBox::Yes | QMessageBox::No,
                  this);
  box.setDefaultButton(QMessageBox::No);
  if (box.exec() != QMessageBox::Yes) return;
  setWindowTitle(question);
  // The password is checked against the settings held in the plan, so this has to come after
  // PlanCardJob and before Start.
  if (!m_main->CheckPlaybackPassword(&plan->settings, this)) return;
  m_running = job;
  m_progress->setValue(0);
  // The worker only posts back; the dialog outlives it (closing waits).
  if (!m_job.Start(*plan, [this] { QMetaObject::invokeMethod(this, [this] { OnJobFinished(); }, Qt::QueuedConnection); })) {
    AppMessageBox(this, QStringLiteral("the format could not be started"), QMessageBox::Ok, QMessageBox::Warning);
    return;
  }
  EnableActions();
}

void CFormatDlg::OnJobFinished() {
  const CardJobOutcome outcome = m_job.Outcome();
  // The main window's timer ticks once a second, so the last percentage may not have been shown
  // yet.
  UpdateProgress();
  // The card is another now: nothing may open it under its old number.
  m_main->Session().cardDisk = -1;
  // The lists are emptied before the message box of Say opens, so no earlier choice can be started
  // while it waits; the user has to open a list again to pick a device.
  m_local->SetChoices({}, {});
  m_removable->SetChoices({}, {});
  Say(outcome);
  setWindowTitle(Tr(kCaption));
  EnableActions();
}

void CFormatDlg::Say(const CardJobOutcome& outcome) {
  QString text = outcome.text.empty() ? QString() : Text(outcome.text);
  // The line break goes in only between two parts: text and detail give two lines, a detail alone
  // gives one. Just the text is translated.
  if (!outcome.detail.empty()) text += (text.isEmpty() ? "" : "\n") + QString::fromStdString(outcome.detail);
  AppMessageBox(this, text, QMessageBox::Ok, outcome.ok ? QMessageBox::Information : QMessageBox::Warning);
}

void CFormatDlg::UpdateProgress() {
  m_progress->setValue(m_job.Percent());
  update();
}

// Escape arrives here while the window's close button arrives in closeEvent, so each needs the
// busy check.
void CFormatDlg::reject() {
  if (!m_job.Busy()) QDialog::reject();
}

void CFormatDlg::closeEvent(QCloseEvent* e) {
  if (m_job.Busy())
    e->ignore();
  else
    QDialog::closeEvent(e);
}
