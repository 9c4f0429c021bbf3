#include "player/ui/DiskDlg.h"

#include <ctime>

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "engine/storage/CardTime.h"
#include "player/core/AppConfig.h"
#include "player/core/ConfigKeys.h"
#include "player/core/PlaybackControl.h"
#include "player/core/SourceControl.h"
#include "player/skin/SkinPalette.h"
#include "player/ui/AppMessageBox.h"
#include "player/ui/CardPicker.h"
#include "player/ui/MainDlg.h"

namespace {

enum Column { kColId, kColStart, kColEvent, kColEnd, kColDuration };
constexpr int kColumnWidths[] = {45, 120, 120, 120, 70};

}  // namespace

CDiskDlg::CDiskDlg(CMainDlg* main, PlayerSession& session, SourceControl& sources, PlaybackControl& play)
    : QDialog(main),
      m_main(main),
      m_s(session),
      m_sources(sources),
      m_play(play),
      m_backup(std::make_unique<BackupControl>(session, play, static_cast<PlayerUi&>(*main), *this)) {
  setWindowTitle(Tr("Playback"));
  setWindowIcon(main->windowIcon());
  setWindowFlag(Qt::Tool);
  setPalette(SkinPalette());
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(BuildSourcePanel(), 3);
  m_settingPanel = BuildSettingPanel();
  layout->addWidget(m_settingPanel, 2);
  m_s.sourceKind = SourceKind::BackupFile;
  SyncDrives();
  hide();
}

QWidget* CDiskDlg::BuildSourcePanel() {
  auto* panel = new QWidget(this);
  auto* grid = new QGridLayout(panel);
  auto* radios = new QButtonGroup(this);
  m_radioRemovable = new QRadioButton(Tr("Removable Storage"), panel);
  m_radioBackupFile = new QRadioButton(Tr("Backup File"), panel);
  m_radioLocal = new QRadioButton(Tr("Local Disk"), panel);
  for (QRadioButton* r : {m_radioRemovable, m_radioBackupFile, m_radioLocal}) radios->addButton(r);
  connect(m_radioRemovable, &QRadioButton::clicked, this, &CDiskDlg::OnBnClickedRemovableStorage);
  connect(m_radioBackupFile, &QRadioButton::clicked, this, &CDiskDlg::OnBnClickedBackupFile);
  connect(m_radioLocal, &QRadioButton::clicked, this, &CDiskDlg::OnBnClickedLocalDisk);

  m_removable = new CCardPicker(panel);
  m_removable->aboutToDrop = [this] {
    if (m_radioRemovable->isChecked()) m_sources.RefreshDrives();
  };
  m_local = new CCardPicker(panel);
  m_local->aboutToDrop = [this] { m_sources.RefreshDrives(); };
  connect(m_removable, &QComboBox::activated, this,
          [this](int i) { m_sources.OnRemovableSelected(m_removable->TextAt(i)); });
  connect(m_local, &QComboBox::activated, this, [this](int i) { m_sources.OnLocalSelected(m_local->TextAt(i)); });

  m_backupFile = new QLineEdit(panel);
  m_backupFile->setReadOnly(true);
  m_browse = new QPushButton(Tr("Browse..."), panel);
  connect(m_browse, &QPushButton::clicked, this, &CDiskDlg::OnBnClickedBrowse);

  m_list = new QTreeWidget(panel);
  m_list->setObjectName("1005");
  m_list->setRootIsDecorated(false);
  m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
  // The rows' dark red needs a light well to be read on.
  QPalette well = SkinPalette();
  well.setColor(QPalette::Base, QColor(226, 230, 236));
  well.setColor(QPalette::Text, QColor(20, 24, 30));
  m_list->setPalette(well);
  m_list->setHeaderLabels({Tr("ID"), Tr("RECORD TIME"), Tr("EVENT TYPE"), Tr("TIME END"), Tr("Total Times")});
  for (int c = 0; c < 5; ++c) m_list->header()->resizeSection(c, kColumnWidths[c]);
  m_list->header()->setSectionsClickable(true);
  connect(m_list->header(), &QHeaderView::sectionClicked, this, [this](int column) {
    if (column == kColEvent) m_sources.CycleFilter();
  });
  connect(m_list, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) { OnItemChanged(item); });
  connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CDiskDlg::OnSelectionChanged);
  connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) { OnDoubleClicked(item); });

  grid->addWidget(m_radioRemovable, 0, 0);
  grid->addWidget(m_removable, 0, 1, 1, 2);
  grid->addWidget(m_radioLocal, 1, 0);
  grid->addWidget(m_local, 1, 1, 1, 2);
  grid->addWidget(m_radioBackupFile, 2, 0);
  grid->addWidget(m_backupFile, 2, 1);
  grid->addWidget(m_browse, 2, 2);
  grid->addWidget(m_list, 3, 0, 1, 3);
  m_search = new QPushButton(Tr("Search"), panel);
  connect(m_search, &QPushButton::clicked, this, &CDiskDlg::OnBnClickedSearch);
  m_search->setVisible(g_appConfig.Get(cfg::kShowSearch) != 0);
  grid->addWidget(m_search, 4, 2);
  return panel;
}

QWidget* CDiskDlg::BuildSettingPanel() {
  auto* box = new QGroupBox(Tr("Setting"), this);
  auto* grid = new QGridLayout(box);
  auto folderRow = [&](int row, const char* label, QLineEdit** edit, const std::string& value,
                       const cfg::TextKey& key) {
    *edit = new QLineEdit(QString::fromStdString(value), box);
    (*edit)->setReadOnly(true);
    auto* pick = new QPushButton(Tr(label), box);
    connect(pick, &QPushButton::clicked, this, [this, e = *edit, k = &key] {
      const QString dir = QFileDialog::getExistingDirectory(this, Tr("Selete a folder..."), e->text());
      if (dir.isEmpty()) return;
      e->setText(dir);
      if (!g_appConfig.Set(*k, dir.toStdString()))
        AppMessageBox(this, QString::fromStdString(g_appConfig.LastError()), QMessageBox::Ok, QMessageBox::Warning);
    });
    grid->addWidget(pick, row, 0);
    grid->addWidget(*edit, row, 1);
  };
  folderRow(0, "Snapshot Path", &m_snapshotFolder, g_appConfig.SnapshotPath(), cfg::kSnapshotPath);
  folderRow(1, "Backup Path", &m_backupFolder, g_appConfig.BackupPath(), cfg::kBackupPath);
  m_snapshotFolder->setObjectName("1566");
  m_backupFolder->setObjectName("1110");
  m_s.backupFolder = m_backupFolder->text().toStdString();
  connect(m_backupFolder, &QLineEdit::textChanged, this,
          [this](const QString& t) { m_s.backupFolder = t.toStdString(); });

  m_format = new QComboBox(box);
  m_format->setObjectName("1109");
  m_format->addItems({Tr("RAW Backup File(*.sd)"), Tr("AVI Backup File(*.avi)")});
  m_format->setCurrentIndex(0);
  connect(m_format, &QComboBox::currentIndexChanged, this, &CDiskDlg::OnFormatChanged);
  grid->addWidget(new QLabel(Tr("Backup Format"), box), 2, 0);
  grid->addWidget(m_format, 2, 1);
  auto* audio = new QHBoxLayout;
  for (int c = 0; c < 4; ++c) {
    m_audio[std::size_t(c)] = new QCheckBox(Tr(("CH" + std::to_string(c + 1)).c_str()), box);
    m_audio[std::size_t(c)]->setObjectName(QString::number(1219 + c));
    m_audio[std::size_t(c)]->setChecked(true);
    audio->addWidget(m_audio[std::size_t(c)]);
  }
  grid->addWidget(new QLabel(Tr("Backup Audio"), box), 3, 0);
  grid->addLayout(audio, 3, 1);
  OnFormatChanged(0);

  m_startPicker = new QDateTimeEdit(box);
  m_endPicker = new QDateTimeEdit(box);
  for (QDateTimeEdit* p : {m_startPicker, m_endPicker}) {
    p->setDisplayFormat("yyyy-MM-dd HH:mm:ss");
    // The fields shown are the card's, never moved by daylight saving.
    p->setTimeSpec(Qt::UTC);
    p->setDateTimeRange(QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC),
                        QDateTime(QDate(2055, 12, 31), QTime(23, 59, 59), Qt::UTC));
    // Until a recording gives them a time, today's clock: a search with
    // nothing open looks for now, not for the widget's year 2000.
    const QDateTime now = QDateTime::currentDateTime();
    p->setDateTime(QDateTime(now.date(), QTime(now.time().hour(), now.time().minute()), Qt::UTC));
  }
  grid->addWidget(new QLabel(Tr("Record Start Time"), box), 4, 0);
  grid->addWidget(m_startPicker, 4, 1);
  grid->addWidget(new QLabel(Tr("Record End Time"), box), 5, 0);
  grid->addWidget(m_endPicker, 5, 1);
  m_progress = new QProgressBar(box);
  m_progress->setObjectName("1111");
  m_progress->setRange(0, 100);
  m_progress->setValue(0);
  grid->addWidget(m_progress, 6, 0, 1, 2);
  m_timeLeft = new QLabel(box);
  grid->addWidget(m_timeLeft, 7, 0, 1, 2);
  m_backupButton = new QPushButton(Tr("Backup"), box);
  m_backupButton->setObjectName("1113");
  connect(m_backupButton, &QPushButton::clicked, this, &CDiskDlg::OnBnClickedBackup);
  m_stopButton = new QPushButton(Tr("Stop"), box);
  m_stopButton->setEnabled(false);
  connect(m_stopButton, &QPushButton::clicked, this, [this] { m_backup->Stop(); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_stopButton);
  buttons->addWidget(m_backupButton);
  grid->addLayout(buttons, 8, 0, 1, 2);
  grid->setRowStretch(9, 1);
  return box;
}

void CDiskDlg::OnFormatChanged(int index) {
  // The sound switches apply to AVI files only.
  for (QCheckBox* box : m_audio) box->setEnabled(index == int(BackupFormat::Avi));
}

QRadioButton* CDiskDlg::Radio(SourceKind kind) const {
  switch (kind) {
    case SourceKind::Removable: return m_radioRemovable;
    case SourceKind::BackupFile: return m_radioBackupFile;
    case SourceKind::LocalDisk: return m_radioLocal;
  }
  return nullptr;
}

void CDiskDlg::closeEvent(QCloseEvent* e) {
  e->ignore();
  hide();
}

// ---- sources ----

void CDiskDlg::SyncDrives() {
  m_removable->SetChoices(CardChoices(m_s.drives, CardChoiceLists::kRemovable), m_s.removableText);
  m_local->SetChoices(CardChoices(m_s.drives, CardChoiceLists::kLocal), m_s.localText);
  Radio(m_s.sourceKind)->setChecked(true);
  m_removable->setEnabled(m_s.sourceKind == SourceKind::Removable);
  m_local->setEnabled(m_s.sourceKind == SourceKind::LocalDisk);
  m_backupFile->setEnabled(m_s.sourceKind == SourceKind::BackupFile);
  m_browse->setEnabled(m_s.sourceKind == SourceKind::BackupFile);
  m_backupFile->setText(QString::fromStdString(m_s.backupFilePath));
}

void CDiskDlg::OnBnClickedRemovableStorage() { m_sources.SetSourceKind(SourceKind::Removable); }
void CDiskDlg::OnBnClickedBackupFile() { m_sources.SetSourceKind(SourceKind::BackupFile); }
void CDiskDlg::OnBnClickedLocalDisk() { m_sources.SetSourceKind(SourceKind::LocalDisk); }

void CDiskDlg::OnBnClickedBrowse() {
  const QString path = QFileDialog::getOpenFileName(this, windowTitle(), QString::fromStdString(m_s.browseFolder),
                                                    Tr("RAW Backup File(*.sd)") + " (*.sd)");
  if (path.isEmpty()) return;
  if (m_sources.OpenBackupFile(path.toStdString())) {
    // The next backup file's index starts at the beginning of the engine's ring.
    EngResetEntryCount(m_s.ctrl);
    ShowOpenError();
  }
}

void CDiskDlg::OnBnClickedSearch() {
  const TimeSeconds start = RangePicker(false), end = RangePicker(true);
  const bool found = m_sources.SearchBackupFile(BackupFolder().toStdString(), start);
  SetRangePicker(false, start);
  SetRangePicker(true, end);
  if (!found)
    AppMessageBox(this, Tr("No backup file holds this time:") + " " + m_startPicker->text() + "\n" + BackupFolder(),
                  QMessageBox::Ok, QMessageBox::Information);
}

void CDiskDlg::ShowOpenError() {
  if (m_s.recordings.Empty() && !m_sources.LastOpenError().empty())
    AppMessageBox(this, QString::fromStdString(m_sources.LastOpenError()), QMessageBox::Ok, QMessageBox::Warning);
}

// ---- the recording list ----

void CDiskDlg::SyncRecordings() {
  m_busy = true;
  m_list->clear();
  m_list->headerItem()->setText(kColEvent, Tr(m_s.recordings.FilterHeader()));
  const QBrush text(QColor(128, 0, 0));
  for (const RecordingListEntry& e : m_s.recordings.Entries()) {
    auto* item = new QTreeWidgetItem(
        m_list, {QString::fromStdString(e.idText), QString::fromStdString(e.startText), Tr(e.eventName.c_str()),
                 QString::fromStdString(e.endText), QString::fromStdString(e.durationText)});
    item->setData(kColId, Qt::UserRole, e.rowIndex);
    for (int c = 0; c < 5; ++c) item->setForeground(c, text);
    if (m_dialogMode == 1) item->setCheckState(kColId, Qt::Unchecked);
  }
  FitColumns();
  m_list->setEnabled(true);
  m_busy = false;
}

// Each column at least its given width, and wide enough for its header and
// every row: times are never cut off.
void CDiskDlg::FitColumns() {
  for (int c = 0; c < m_list->columnCount(); ++c) {
    m_list->resizeColumnToContents(c);
    if (m_list->columnWidth(c) < kColumnWidths[c]) m_list->setColumnWidth(c, kColumnWidths[c]);
  }
}

void CDiskDlg::SelectRow(int row) {
  QTreeWidgetItem* item = m_list->topLevelItem(row);
  if (!item) return;
  m_busy = true;
  m_list->setCurrentItem(item);
  item->setSelected(true);
  if (m_dialogMode == 1) item->setCheckState(kColId, Qt::Checked);
  m_busy = false;
  PickersFromRow(row);
}

void CDiskDlg::SyncRecordListSelection(int current) {
  if (current < 0) return;
  m_busy = true;
  for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = m_list->topLevelItem(i);
    item->setSelected(i == current);
    if (m_dialogMode == 1) item->setCheckState(kColId, i == current ? Qt::Checked : Qt::Unchecked);
  }
  m_busy = false;
}

QList<int> CDiskDlg::SelectedRows() const {
  QList<int> rows;
  for (int i = 0; i < m_list->topLevelItemCount(); ++i)
    if (m_list->topLevelItem(i)->isSelected()) rows << i;
  return rows;
}

// In Backup mode a row is checked exactly while it is selected: a click on
// the box selects, a selection checks.
void CDiskDlg::OnItemChanged(QTreeWidgetItem* item) {
  if (m_busy || m_dialogMode != 1) return;
  const bool checked = item->checkState(kColId) == Qt::Checked;
  if (item->isSelected() != checked) item->setSelected(checked);
}

void CDiskDlg::OnSelectionChanged() {
  if (m_busy) return;
  const QList<int> rows = SelectedRows();
  if (m_dialogMode == 1) {
    m_busy = true;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = m_list->topLevelItem(i);
      item->setCheckState(kColId, item->isSelected() ? Qt::Checked : Qt::Unchecked);
    }
    m_busy = false;
    m_startPicker->setEnabled(rows.size() < 2);
    m_endPicker->setEnabled(rows.size() < 2);
  }
  if (!rows.isEmpty()) PickersFromRow(rows.front());
}

void CDiskDlg::OnDoubleClicked(QTreeWidgetItem* item) {
  const int row = m_list->indexOfTopLevelItem(item);
  if (row < 0) return;
  SyncRecordListSelection(row);
  if (m_play.OpenRecording(row)) hide();
}

void CDiskDlg::PickersFromRow(int row) {
  if (const auto range = m_s.recordings.PickerRange(row, m_s.timeOffset)) {
    SetRangePicker(false, range->first);
    SetRangePicker(true, range->second);
  }
}

void CDiskDlg::SetRangePicker(bool end, TimeSeconds t) {
  std::tm f;
  if (!CardTimeFields(t, &f)) return;
  const QDateTime shown(QDate(f.tm_year + 1900, f.tm_mon + 1, f.tm_mday), QTime(f.tm_hour, f.tm_min, f.tm_sec), Qt::UTC);
  (end ? m_endPicker : m_startPicker)->setDateTime(shown);
}

// The fields back into the card's seconds, as CardTimeToTime reads them from the card.
TimeSeconds CDiskDlg::RangePicker(bool end) const {
  const QDateTime shown = (end ? m_endPicker : m_startPicker)->dateTime();
  const QDate d = shown.date();
  const QTime t = shown.time();
  const CardTime fields{std::uint8_t(d.year() - 1800), std::uint8_t(d.month()), std::uint8_t(d.day()),
                        std::uint8_t(t.hour()),        std::uint8_t(t.minute()), std::uint8_t(t.second())};
  return CardTimeToTime(fields);
}

QString CDiskDlg::SnapshotFolder() const { return m_snapshotFolder->text(); }
QString CDiskDlg::BackupFolder() const { return m_backupFolder->text(); }
void CDiskDlg::SetProgress(int percent) {
  m_progress->setValue(percent);
  if (percent == 0) m_timeLeft->clear();
}

// ---- backups and exports ----

void CDiskDlg::OnBnClickedBackup() {
  BackupRequest request;
  request.format = BackupFormat(m_format->currentIndex() == 1 ? 1 : 0);
  request.folder = BackupFolder().toStdString();
  for (int row : SelectedRows()) request.rows.push_back(row);
  request.start = RangePicker(false);
  request.end = RangePicker(true);
  for (std::size_t c = 0; c < m_audio.size(); ++c) request.audio[c] = m_audio[c]->isChecked();
  m_backup->Start(request);
}

void CDiskDlg::MarkSave(int current) {
  if (!isVisible() || m_dialogMode != 1) SetBackupMode(1);
  // The marks are in the pickers already: the selection must not move them.
  SyncRecordListSelection(current);
  OnBnClickedBackup();
}

void CDiskDlg::UpdateBackupProgress(const ChunkTrailer& trailer) {
  if (m_dialogMode == 1) m_backup->UpdateBackupProgress(trailer);
}

void CDiskDlg::ShowBackupRunning(bool running) {
  m_backupButton->setEnabled(!running);
  m_stopButton->setEnabled(running);
}

void CDiskDlg::ShowBackupProgress(int percent, const std::string& timeLeft) {
  m_progress->setValue(percent);
  m_timeLeft->setText(QString::fromStdString(timeLeft));
}

// ---- modes ----

void CDiskDlg::SetBackupMode(int mode) {
  if (isVisible() && mode == m_dialogMode) {
    hide();
    return;
  }
  m_dialogMode = mode;
  setWindowTitle(Tr(mode == 1 ? "Backup" : "Playback"));
  m_busy = true;
  m_list->setSelectionMode(mode == 1 ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
  m_busy = false;
  SyncRecordings();
  // Search looks in the backup folder for the start picker's time: where it
  // is offered, the panel holding both stays in view in Playback mode too.
  m_settingPanel->setVisible(mode == 1 || !m_search->isHidden());
  adjustSize();
  show();
}
