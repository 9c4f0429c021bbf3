// The recordings dialog over a card's recordings, files dropped on the main
// window, and the offer of an older recorder's disk to that recorder's player.

#include <cstring>
#include <filesystem>

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QUrl>

#include "engine/storage/CardLayout.h"
#include "player/core/TimeText.h"
#include "player/ui/CardPicker.h"
#include "player/ui/ControlIds.h"
#include "player/ui/EngineMessagePump.h"
#include "tests/player/PlayerWindow.h"
#include "tests/support/DemoBackupFile.h"

namespace {

class RecordingsDialogTest : public PlayerWindowTest {
 protected:
  QStringList Column(QTreeWidget* list, int column) {
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) out << list->topLevelItem(i)->text(column);
    return out;
  }
  void Drop(const QStringList& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dlg.get(), &enter);
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dlg.get(), &drop);
    DrainEvents();
  }
};

const WallSeconds kT = MakeWall(2026, 5, 14, 8, 0, 0);

}  // namespace

// The card's recordings fill both lists; a click on the event-type header
// lists one kind and names it; a double click plays a row and hides the
// dialog. In summer time the lists and pickers show the recorder's times.
TEST_F(RecordingsDialogTest, ListsFiltersAndOpensACardsRecordings) {
  zone.emplace("CET-1CEST,M3.5.0,M10.5.0/3");
  CardFixture card = ScenarioCard("equal");
  card.blocks = {ListedBlock(0, kT, kEventNone, false), ListedBlock(1, kT + 100, kEventGsensor, true),
                 ListedBlock(2, kT + 200, kEventNone, true), ListedBlock(3, kT + 300, kEventGsensor, true)};
  Open();
  Insert("sdb", MakeCard("sdb", card));
  ASSERT_TRUE(WaitFor([&] { return Playing(); }));
  CDiskDlg* d = dlg->DiskDlg();
  QTreeWidget* list = d->RecordList();
  const QTreeWidget* mainList = qobject_cast<QTreeWidget*>(dlg->Control(kIdRecordList));
  S().timeOffset = 0;
  dlg->Sources().BuildRecordingList(false);
  EXPECT_EQ(Column(list, 0), (QStringList{"1", "2", "3", "4"}));
  EXPECT_EQ(Column(list, 2), (QStringList{"Record Start", "G Sensor By Event", "Record Start", "G Sensor By Event"}));
  EXPECT_EQ(Column(list, 1).front(), "2026-05-14 08:00:00");
  EXPECT_EQ(Column(const_cast<QTreeWidget*>(mainList), 0), Column(list, 1));
  EXPECT_EQ(list->headerItem()->text(2), "EVENT TYPE");

  list->header()->sectionClicked(2);
  EXPECT_EQ(S().recordings.Filter(), kEventCodeRecordStart);
  EXPECT_EQ(list->headerItem()->text(2), "Record Start");
  EXPECT_EQ(Column(list, 1), (QStringList{"2026-05-14 08:00:00", "2026-05-14 08:03:20"}));
  EXPECT_EQ(mainList->topLevelItemCount(), 2);
  list->header()->sectionClicked(2);
  EXPECT_EQ(Column(list, 2), (QStringList{"G Sensor By Event", "G Sensor By Event"}));

  d->SetBackupMode(0);
  ASSERT_TRUE(d->isVisible());
  QTreeWidgetItem* second = list->topLevelItem(1);
  list->itemDoubleClicked(second, 0);
  DrainEvents();
  EXPECT_EQ(S().currentRecording, 1);
  EXPECT_TRUE(Playing());
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(d->RangePicker(false), S().recordings.Spans()[1].start);
  QDateTimeEdit* start = d->findChildren<QDateTimeEdit*>().value(0);
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->text(), Column(list, 1)[1]) << "the picker shows the row's time";
  start->setDateTime(QDateTime(QDate(2026, 7, 1), QTime(12, 0, 5), Qt::UTC));
  EXPECT_EQ(d->RangePicker(false), CardTimeToTime({226, 7, 1, 12, 0, 5})) << "a time typed in is the recorder's";
}

// With no card settings yet, card times are shown moved by the local zone's
// standard hours: daylight saving (here all year) adds nothing.
// The dialog is drawn in the skin's dark colours, and every column is wide
// enough for its header and rows, in playback and in backup mode.
TEST_F(RecordingsDialogTest, SkinColoursAndColumnsThatFitTheirTimes) {
  Open({"-f", QString::fromStdString(DemoBackupFile())});
  CDiskDlg* d = dlg->DiskDlg();
  EXPECT_LT(d->palette().color(QPalette::Window).lightness(), 80) << "the skin's dark ground";
  EXPECT_GT(d->palette().color(QPalette::WindowText).lightness(), 160);
  QTreeWidget* list = d->RecordList();
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    d->SetBackupMode(mode);
    DrainEvents();
    ASSERT_GT(list->topLevelItemCount(), 0);
    for (int c = 0; c < list->columnCount(); ++c) {
      int widest = list->fontMetrics().horizontalAdvance(list->headerItem()->text(c));
      for (int i = 0; i < list->topLevelItemCount(); ++i)
        widest = std::max(widest, list->fontMetrics().horizontalAdvance(list->topLevelItem(i)->text(c)));
      EXPECT_GE(list->columnWidth(c), widest) << "column " << c;
    }
  }
}

TEST_F(RecordingsDialogTest, WithoutACardTheOffsetIsTheZonesStandardHours) {
  zone.emplace("XST-1XDT,0/0,J365/26");
  Open();
  EXPECT_EQ(dlg->TimeOffset(), 3600);
}

// In Backup mode a row is checked exactly while selected; more than one
// selected row leaves the range pickers to the rows' own times.
TEST_F(RecordingsDialogTest, BackupModeKeepsChecksAndSelectionTogether) {
  zone.emplace("UTC0");
  CardFixture card = ScenarioCard("equal");
  card.blocks = {ListedBlock(0, kT, kEventNone, false), ListedBlock(1, kT + 100, kEventNone, true),
                 ListedBlock(2, kT + 200, kEventNone, true)};
  Open();
  Insert("sdb", MakeCard("sdb", card));
  ASSERT_TRUE(WaitFor([&] { return Playing(); }));
  CDiskDlg* d = dlg->DiskDlg();
  d->SetBackupMode(1);
  QTreeWidget* list = d->RecordList();
  ASSERT_EQ(list->topLevelItemCount(), 3);
  list->topLevelItem(2)->setCheckState(0, Qt::Checked);
  EXPECT_TRUE(list->topLevelItem(2)->isSelected());
  list->topLevelItem(0)->setSelected(true);
  EXPECT_EQ(list->topLevelItem(0)->checkState(0), Qt::Checked);
  list->topLevelItem(2)->setCheckState(0, Qt::Unchecked);
  EXPECT_FALSE(list->topLevelItem(2)->isSelected());
  EXPECT_EQ(d->RangePicker(false), S().recordings.Spans()[0].start + S().timeOffset);
  d->SetBackupMode(1);
  EXPECT_FALSE(d->isVisible()) << "asking for the mode it shows hides it";
}

// A dropped ".sd" file opens in the recordings dialog, not played; any other
// file is refused; only the first of several counts.
TEST_F(RecordingsDialogTest, DroppedBackupFileOpensWithoutPlaying) {
  Open();
  std::string error;
  const std::string sd = dir.File("drop.sd");
  ASSERT_TRUE(WriteSdFile(ScenarioCard("equal"), sd, false, &error)) << error;
  ASSERT_TRUE(QFile::copy(QString::fromStdString(sd), QString::fromStdString(dir.File("DROP.SD"))));
  Drop({QString::fromStdString(dir.File("DROP.SD"))});
  EXPECT_TRUE(S().recordings.Empty());
  Drop({QString::fromStdString(dir.File("notes.txt")), QString::fromStdString(sd)});
  EXPECT_TRUE(S().recordings.Empty()) << "only the first file counts";
  EXPECT_FALSE(dlg->DiskDlg()->isVisible());
  Drop({QString::fromStdString(sd), QString::fromStdString(dir.File("notes.txt"))});
  EXPECT_FALSE(S().recordings.Empty());
  EXPECT_FALSE(Playing());
  EXPECT_TRUE(dlg->DiskDlg()->isVisible());
  EXPECT_TRUE(dlg->DiskDlg()->Radio(SourceKind::BackupFile)->isChecked());
  EXPECT_EQ(dlg->DiskDlg()->BackupFileEdit()->text().toStdString(), sd);
}

// A disk in the older recorder's layout is offered to that recorder's player,
// once, never while a backup runs; Yes starts it and the viewer closes.
TEST_F(RecordingsDialogTest, OlderRecordersDiskIsOfferedFirst) {
  const std::string older = dir.File("older.img");
  {
    CStoReader disk;
    ASSERT_TRUE(disk.OpenFile(older, CStoReader::kReadWrite));
    const std::uint8_t signature[4] = {0x00, 0x41, 0x46, 0x53};
    ASSERT_TRUE(disk.Seek(0x07D82001) && disk.Write(signature, 4));
    ASSERT_TRUE(disk.Seek(0x0C000000) && disk.Write(signature, 4));
  }
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir.File("old9QK"))));
  Open();
  S().backupBusy = true;
  Insert("sdo", older);
  Settle();
  EXPECT_TRUE(responder->questions.isEmpty()) << "not while a backup runs";
  S().backupBusy = false;

  responder->AnswerQuestion(false);
  events->Push({"change", FakeDisk("sdo", older, 256LL << 20, true)});
  ASSERT_TRUE(WaitFor([&] { return responder->questions.size() == 1; }));
  EXPECT_TRUE(responder->questions.front().contains("older recorder"));
  events->Push({"change", FakeDisk("sdo", older, 256LL << 20, true)});
  Settle();
  EXPECT_EQ(responder->questions.size(), 1) << "asked once";
  EXPECT_FALSE(dlg->LaunchedOlderPlayer());

  // Another disk of that layout: Yes starts the older player (a stand-in here).
  const std::string player = dir.File("old9QK/Tovrin1");
  WriteFile(player, "#!/bin/sh\nexit 0\n");
  ASSERT_TRUE(QFile::setPermissions(QString::fromStdString(player), QFile::ReadOwner | QFile::ExeOwner));
  ASSERT_TRUE(QFile::copy(QString::fromStdString(older), QString::fromStdString(dir.File("older2.img"))));
  responder->AnswerQuestion(true);
  Insert("sdp", dir.File("older2.img"));
  ASSERT_TRUE(WaitFor([&] { return dlg->LaunchedOlderPlayer(); }));
}

// Search opens the backup file of the backup folder whose recordings hold
// the start picker's time; a time no file holds is reported.
TEST_F(RecordingsDialogTest, SearchFindsTheBackupFileHoldingATime) {
  zone.emplace("UTC0");
  const std::string folder = dir.File("backups");
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
  CardFixture later = ScenarioCard("equal");
  later.blocks = {ListedBlock(0, kT + 7200, kEventNone, false), ListedBlock(1, kT + 7203, kEventNone, false)};
  std::string error;
  ASSERT_TRUE(WriteSdFile(ScenarioCard("equal"), folder + "/a.sd", false, &error)) << error;
  ASSERT_TRUE(WriteSdFile(later, folder + "/b.sd", false, &error)) << error;
  Open();
  CDiskDlg* d = dlg->DiskDlg();
  S().timeOffset = 0;
  d->findChild<QLineEdit*>("1110")->setText(QString::fromStdString(folder));
  d->SetRangePicker(false, kT + 7204);
  d->SetRangePicker(true, kT + 7300);
  d->OnBnClickedSearch();
  EXPECT_EQ(S().backupFilePath, folder + "/b.sd");
  EXPECT_EQ(S().sourceKind, SourceKind::BackupFile);
  EXPECT_EQ(d->RangePicker(false), kT + 7204) << "the pickers keep the time searched for";
  EXPECT_EQ(d->RangePicker(true), kT + 7300);

  d->SetRangePicker(false, kT + 20000);
  d->OnBnClickedSearch();
  ASSERT_TRUE(WaitFor([&] { return !responder->notices.isEmpty(); }));
  EXPECT_TRUE(responder->notices.front().startsWith("No backup file holds this time"));
  EXPECT_EQ(S().backupFilePath, folder + "/b.sd") << "what was open stays open";
  EXPECT_FALSE(S().recordings.Empty());
  EXPECT_EQ(d->RangePicker(false), kT + 20000);
}

// With nothing open, the dialog as the Playback command shows it offers
// Search beside the time it searches for, and the user can type that time.
TEST_F(RecordingsDialogTest, SearchTimeIsShownAndEditableWithNothingOpen) {
  zone.emplace("UTC0");
  ASSERT_TRUE(g_appConfig.Set(cfg::kShowSearch, 1));
  const std::string folder = dir.File("backups");
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
  std::string error;
  ASSERT_TRUE(WriteSdFile(ScenarioCard("equal"), folder + "/a.sd", false, &error)) << error;
  Open();
  dlg->OnCommand(kIdPlayback);
  DrainEvents();
  CDiskDlg* d = dlg->DiskDlg();
  ASSERT_TRUE(S().recordings.Empty());
  QPushButton* search = nullptr;
  for (QPushButton* b : d->findChildren<QPushButton*>())
    if (b->text() == "Search") search = b;
  ASSERT_NE(search, nullptr);
  EXPECT_TRUE(search->isVisible());
  QDateTimeEdit* start = nullptr;
  for (QDateTimeEdit* e : d->findChildren<QDateTimeEdit*>())
    if (!start || e->y() < start->y()) start = e;
  ASSERT_NE(start, nullptr);
  EXPECT_TRUE(start->isVisible()) << "the time Search looks for is shown";
  EXPECT_TRUE(start->isEnabled());
  EXPECT_FALSE(start->isReadOnly());
  EXPECT_EQ(start->date().year(), QDate::currentDate().year()) << "today's clock, not the widget's year 2000";

  // Typed as a user does, field by field.
  d->findChild<QLineEdit*>("1110")->setText(QString::fromStdString(folder));
  start->setFocus();
  const std::pair<QDateTimeEdit::Section, const char*> typed[] = {
      {QDateTimeEdit::YearSection, "2026"}, {QDateTimeEdit::MonthSection, "05"},  {QDateTimeEdit::DaySection, "14"},
      {QDateTimeEdit::HourSection, "08"},   {QDateTimeEdit::MinuteSection, "00"}, {QDateTimeEdit::SecondSection, "05"}};
  for (const auto& [section, digits] : typed) {
    start->setSelectedSection(section);
    QTest::keyClicks(start, digits);
  }
  EXPECT_EQ(start->text(), "2026-05-14 08:00:05");
  QTest::mouseClick(search, Qt::LeftButton);
  EXPECT_EQ(S().backupFilePath, folder + "/a.sd") << "the typed time was searched for";
}

// An optical drive in the local list opens the first backup file in its root.
TEST_F(RecordingsDialogTest, OpticalDriveOpensItsFirstBackupFile) {
  const std::string root = dir.File("cd");
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(root)));
  std::string error;
  ASSERT_TRUE(WriteSdFile(ScenarioCard("equal"), root + "/RECORD.SD", false, &error)) << error;
  BlockDeviceRecord cd = FakeDisk("sr0", dir.File("sr0"), 700LL << 20, true, false);
  cd.properties["ID_CDROM"] = "1";
  WriteFile(dir.File("mountinfo"), "90 32 " + std::to_string(cd.major) + ":" + std::to_string(cd.minor) + " / " + root +
                                       " ro - iso9660 " + cd.devnode + " ro\n");
  udev->Add(cd);
  Open();
  dlg->Sources().RefreshDrives();
  QComboBox* local = dlg->DiskDlg()->LocalCombo();
  ASSERT_EQ(local->count(), 1);
  local->activated(0);
  DrainEvents();
  EXPECT_EQ(S().backupFilePath, root + "/RECORD.SD");
  EXPECT_EQ(S().sourceKind, SourceKind::BackupFile);
  EXPECT_FALSE(S().recordings.Empty());
  EXPECT_FALSE(Playing());
}

// A card set to a zone of its own lists its recordings in that zone from the
// first open on, as the position slider shows them.
TEST_F(RecordingsDialogTest, ACardsOwnZoneShowsInTheListFromTheFirstOpen) {
  zone.emplace("UTC0");
  const std::string card = MakeCard("sdb", ScenarioCard("equal"));
  {
    CStoReader disk;
    ASSERT_TRUE(disk.OpenFile(card, CStoReader::kReadWrite));
    CardSettingsBlock b{};
    InitCardSettings(&b, ScenarioCard("equal").cardId);
    std::memcpy(b.zoneMarker, "1000", 4);
    b.zoneOffset = 8 * 3600 + 43200;
    ASSERT_TRUE(SaveCardSettings(disk, &b));
  }
  Open();
  ASSERT_EQ(S().timeOffset, 0);
  Insert("sdb", card);
  ASSERT_TRUE(WaitFor([&] { return Playing(); }));
  EXPECT_EQ(S().timeOffset, 8 * 3600);
  const QStringList starts = Column(dlg->DiskDlg()->RecordList(), 1);
  ASSERT_FALSE(starts.isEmpty());
  EXPECT_EQ(starts.front().toStdString(), FormatCardDateTime(S().recordings.Spans()[0].start + 8 * 3600));
  EXPECT_EQ(S().recordings.Entries()[0].start, S().recordings.Spans()[0].start + 8 * 3600);
}

// A removable drive that does not open is tried again for a while and then
// reported, also before any card's password was ever checked; a refused
// password ends the tries at once, without that report.
TEST_F(RecordingsDialogTest, RemovableDriveThatDoesNotOpenIsTriedAgainThenReported) {
  Open();
  ASSERT_FALSE(S().passwordPassed);
  dlg->Sources().OnRemovableSelected("/dev/sdz");
  ASSERT_TRUE(WaitFor([&] { return !responder->notices.isEmpty(); }));
  EXPECT_TRUE(responder->notices.front().startsWith("open  /dev/sdz failed")) << responder->notices.front().toStdString();

  responder->notices.clear();
  responder->AnswerPassword(Credentials{"admin", "wrong"});
  const std::string card = MakeCard("sdb", ScenarioCard("equal"), {{"admin", "Secret1"}});
  udev->Add(FakeDisk("sdb", card, 512LL << 20, true));
  dlg->Sources().OnRemovableSelected(card);
  ASSERT_TRUE(WaitFor([&] { return !responder->notices.isEmpty(); }));
  Settle(500);
  EXPECT_EQ(responder->passwordPrompts, 1) << "not tried again";
  EXPECT_EQ(responder->notices, QStringList{"Password Protected! Please input right password..."});
  EXPECT_TRUE(responder->unexpected.isEmpty()) << responder->unexpected.join("; ").toStdString();
  EXPECT_EQ(S().cardDisk, -1);
}

// A backup file cut short: its later recording is listed, but choosing it
// says why nothing plays instead of showing empty panels.
TEST_F(RecordingsDialogTest, ARecordingPastTheEndOfACutFileIsRefusedInWords) {
  std::string error;
  const std::string sd = dir.File("cut.sd");
  ASSERT_TRUE(WriteSdFile(DemoRecording(), sd, true, &error)) << error;
  std::filesystem::resize_file(sd, std::uintmax_t(sdfile::kDataStart + 2 * card::kBlockSize));
  Open();
  ASSERT_TRUE(dlg->Sources().OpenBackupFile(sd));
  DrainEvents();
  ASSERT_EQ(S().recordings.Spans().size(), 3u);
  ASSERT_TRUE(WaitFor([&] { return !responder->notices.isEmpty(); })) << "the opening's note";
  responder->notices.clear();
  EXPECT_FALSE(dlg->Playback().OpenRecording(2));
  ASSERT_TRUE(WaitFor([&] { return !responder->notices.isEmpty(); })) << "the refusal";
  EXPECT_FALSE(Playing());
  ASSERT_EQ(responder->notices.size(), 1) << responder->notices.join("; ").toStdString();
  EXPECT_TRUE(responder->notices[0].contains("past the end of the source")) << responder->notices[0].toStdString();
}

// Opening a backup file whose index lost entries says so once, in words;
// a whole file and a new filter of the same list say nothing. (Notices stay
// open until answered, so all raised ones are collected together.)
TEST_F(RecordingsDialogTest, OpeningASourceSaysWhatItsIndexLeftOut) {
  std::string error;
  CardFixture spoilt = ScenarioCard("equal");
  BlockIndexEntry e = FixtureIndexEntry(spoilt, spoilt.blocks[1], false);
  e.lastChunkSeq = e.firstChunkSeq - 1;
  spoilt.blocks[1].entry = e;
  const std::string whole = dir.File("whole.sd"), damaged = dir.File("spoilt.sd"), cut = dir.File("cut.sd");
  ASSERT_TRUE(WriteSdFile(ScenarioCard("equal"), whole, false, &error)) << error;
  ASSERT_TRUE(WriteSdFile(spoilt, damaged, false, &error)) << error;
  ASSERT_TRUE(WriteSdFile(DemoRecording(), cut, true, &error)) << error;
  std::filesystem::resize_file(cut, std::uintmax_t(sdfile::kDataStart + 2 * card::kBlockSize));
  Open();
  for (const std::string& sd : {whole, damaged, cut}) {
    ASSERT_TRUE(dlg->Sources().OpenBackupFile(sd)) << sd;
    EXPECT_FALSE(S().recordings.Empty()) << sd;
    dlg->Sources().CycleFilter();
    dlg->Sources().BuildRecordingList(true);
  }
  ASSERT_TRUE(WaitFor([&] { return responder->notices.size() >= 2; })) << responder->notices.join("; ").toStdString();
  responder->notices.sort();  // open boxes are found in any order
  EXPECT_EQ(responder->notices,
            (QStringList{"1 damaged index entry was left out",
                         "1 listed block lies past the end of the source (cut short?): its recording cannot be "
                         "played"}));
}

// Pictures a channel cannot show are reported once for each opened source,
// whichever channels report them.
TEST_F(RecordingsDialogTest, RefusedPicturesAreReportedOnceForEachSource) {
  std::string error;
  const std::string first = dir.File("first.sd"), second = dir.File("second.sd");
  ASSERT_TRUE(WriteSdFile(ScenarioCard("equal"), first, false, &error)) << error;
  ASSERT_TRUE(WriteSdFile(ScenarioCard("equal"), second, false, &error)) << error;
  const auto refuse = [&](int channel) {
    dlg->MessageTarget()->Post({WM_PICTURE_REFUSED, dlg->Controller(), channel, {}});
  };
  Open();
  ASSERT_TRUE(dlg->Sources().OpenBackupFile(first));
  refuse(2);
  refuse(2);
  refuse(3);
  ASSERT_TRUE(WaitFor([&] { return !responder->notices.isEmpty(); }));
  DrainEvents();  // all three are handled before the next source opens
  ASSERT_TRUE(dlg->Sources().OpenBackupFile(second));
  refuse(5);
  ASSERT_TRUE(WaitFor([&] { return responder->notices.size() >= 2; })) << responder->notices.join("; ").toStdString();
  responder->notices.sort();  // open boxes are found in any order
  const QString tail =
      " are not shown: their size is larger than the recorder records, or there is no memory left for them";
  EXPECT_EQ(responder->notices,
            (QStringList{"The pictures of channel 3" + tail, "The pictures of channel 6" + tail}));
}
