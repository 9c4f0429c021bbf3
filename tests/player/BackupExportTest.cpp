// Backups and AVI exports started from the recordings dialog, as a user
// starts them: rows picked in the list, the format, the folder and the range
// pickers, the Backup and Stop buttons; the real engine writes the files and
// libavformat reads the AVI files back.

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QRegularExpression>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <atomic>
#include <filesystem>

#include "player/ui/ControlIds.h"
#include "player/ui/EngineMessagePump.h"
#include "player/ui/PanelDlg.h"
#include "tests/export/AviProbe.h"
#include "tests/player/EngineProbe.h"
#include "tests/player/PlayerWindow.h"
#include "tests/player/UrlRecorder.h"
#include "tests/support/DemoBackupFile.h"

namespace {

namespace fs = std::filesystem;

// Forwards the engine's messages to the window, but holds the source thread
// at one trailer of a run until the window stops it: the stop then lands
// part way through that run whatever the machine's pace.
class HoldRun : public EngineMessageTarget {
 public:
  // `endsBefore`: the ends of data that come first (one per finished export
  // row); `holdAt`: the trailer held, counted from the last of them.
  HoldRun(EngineMessageTarget* next, CNlpCtrl* ctrl, int endsBefore, int holdAt)
      : m_next(next), m_ctrl(ctrl), m_endsBefore(endsBefore), m_holdAt(holdAt) {}

  void Post(EngineMessage m) override {
    if (m.code == WM_DATA_END && m.lParam == -1) ++m_ends;
    if (m.code == WM_TRAILER_READY && m_ends == m_endsBefore && ++m_trailers == m_holdAt) {
      held = true;
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (EngineRunActive(m_ctrl) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    m_next->Post(std::move(m));
  }

  std::atomic<bool> held{false};

 private:
  EngineMessageTarget* const m_next;
  CNlpCtrl* const m_ctrl;
  const int m_endsBefore, m_holdAt;
  std::atomic<int> m_ends{0};
  std::atomic<int> m_trailers{0};
};

class BackupExportTest : public PlayerWindowTest {
 protected:
  void SetUp() override {
    PlayerWindowTest::SetUp();
    Open();
    d = dlg->DiskDlg();
    d->SetBackupMode(1);
    S().timeOffset = 0;
    Load(DemoBackupFile());
    SetFolder(dir.File("out/backups"));  // missing: made by the backup
    connect = QObject::connect(d->findChild<QProgressBar*>("1111"), &QProgressBar::valueChanged,
                               [this](int v) { progress.push_back(v); });
  }
  void TearDown() override {
    QObject::disconnect(connect);
    if (dlg) EngSetNotifyWindow(dlg->Controller(), dlg->MessageTarget(), 0);
    PlayerWindowTest::TearDown();
  }

  void Load(const std::string& path) {
    dlg->Sources().LoadBackupFile(path, path);
    ASSERT_FALSE(S().recordings.Empty()) << path;
  }
  void SetFolder(const std::string& folder) { d->findChild<QLineEdit*>("1110")->setText(QString::fromStdString(folder)); }
  std::string Folder() { return d->BackupFolder().toStdString(); }
  void Select(std::vector<int> rows) {
    QTreeWidget* list = d->RecordList();
    list->clearSelection();
    for (int r : rows) list->topLevelItem(r)->setSelected(true);
  }
  void Range(TimeSeconds start, TimeSeconds end) {
    d->SetRangePicker(false, start);
    d->SetRangePicker(true, end);
  }
  // Presses Backup and waits for the report (or refusal); "" when none
  // came. `offer`: how to answer the offer to open the folder, none when
  // it is not to be made.
  enum class Offer { None, No, Yes };
  std::string Backup(int format, Offer offer) {
    d->FormatCombo()->setCurrentIndex(format);
    const qsizetype before = responder->notices.size();
    if (offer != Offer::None) responder->AnswerQuestion(offer == Offer::Yes);
    d->BackupButton()->click();
    if (!WaitFor([&] { return responder->notices.size() > before; }, 120000)) return {};
    EXPECT_TRUE(WaitFor([&] { return responder->ScriptDone(); })) << "the folder was offered";
    Settle(50);
    EXPECT_TRUE(responder->unexpected.isEmpty()) << responder->unexpected.join('|').toStdString();
    return responder->notices.back().toStdString();
  }
  std::string Report(const char* outcome) {
    return "Backup \"" + EngGetSourcePath(dlg->Controller()) + "\" to \"" + Folder() + "\" " + outcome;
  }
  QStringList Files(const std::string& folder, const QStringList& patterns = {}) {
    return QDir(QString::fromStdString(folder)).entryList(patterns, QDir::Files, QDir::Name);
  }
  void ExpectIdle() {
    EXPECT_FALSE(S().backupBusy);
    EXPECT_FALSE(S().backupReport);
    EXPECT_FALSE(d->Backups().Running());
    EXPECT_TRUE(d->BackupButton()->isEnabled());
    EXPECT_FALSE(d->StopButton()->isEnabled());
  }

  // The block numbers a backup file lists, read by an engine of its own.
  static std::vector<std::uint32_t> ListedBlocks(const std::string& path) {
    CNlpCtrl* ctrl = EngCreate();
    EngOpenSource(ctrl, path);
    std::vector<std::uint32_t> seqs;
    for (const LoadedEntry* e = EngReadIndex(ctrl); e; e = EngNextEntry(ctrl, e)) seqs.push_back(e->rec.blockSeq);
    EngDestroy(ctrl);
    return seqs;
  }

  // A run of the first two rows held at trailer `holdAt` after `endsBefore`
  // ends of data; the folder offered after it is declined.
  bool HeldRun(int format, int endsBefore, int holdAt) {
    hold = std::make_unique<HoldRun>(dlg->MessageTarget(), dlg->Controller(), endsBefore, holdAt);
    EngSetNotifyWindow(dlg->Controller(), hold.get(), 0);
    d->FormatCombo()->setCurrentIndex(format);
    Select({0, 1});
    responder->AnswerQuestion(false);
    d->BackupButton()->click();
    return WaitFor([&] { return hold->held.load(); }, 120000);
  }
  // An AVI export held part way through the second row (200 of the 640
  // chunks of the demo's second recording).
  bool ExportHeldInSecondRow() { return HeldRun(1, 1, 200); }

  const RecordingSpan& Span(int row) { return S().recordings.Spans()[std::size_t(row)]; }

  CDiskDlg* d = nullptr;
  std::vector<int> progress;
  QMetaObject::Connection connect;
  std::unique_ptr<HoldRun> hold;
};

const WallSeconds kT = MakeWall(2026, 5, 14, 8, 0, 0);

}  // namespace

// Two rows go into one ".sd" file named after the moment of the click, in a
// folder made for it; the file lists the same blocks and plays; the
// progress runs up to 90 with the copy, 100 at the end, and the folder is
// opened when the user says yes.
TEST_F(BackupExportTest, TwoRowsIntoOneFileThatListsAndPlays) {
  UrlRecorder desktop;
  // The demo: block 1; block 2, which starts with hard braking; block 3, locked.
  ASSERT_EQ(S().recordings.Entries().size(), 3u);
  Select({0, 1});
  const std::string text = Backup(0, Offer::Yes);
  EXPECT_EQ(text, Report("Completed!"));
  ExpectIdle();
  const QStringList files = Files(Folder());
  ASSERT_EQ(files.size(), 1) << files.join(' ').toStdString();
  EXPECT_TRUE(QRegularExpression(R"(^\d{4}-\d\d-\d\d-\d\d-\d\d-\d\d\.sd$)").match(files.front()).hasMatch())
      << files.front().toStdString();
  const std::string copy = Folder() + "/" + files.front().toStdString();
  EXPECT_EQ(ListedBlocks(copy), (std::vector<std::uint32_t>{1, 2}));

  ASSERT_FALSE(progress.empty());
  EXPECT_TRUE(std::is_sorted(progress.begin(), std::find(progress.begin(), progress.end(), 100)));
  EXPECT_NE(std::find(progress.begin(), progress.end(), 90), progress.end()) << "the last chunk is 90";
  EXPECT_EQ(progress.back(), 0);
  EXPECT_EQ(*std::max_element(progress.begin(), progress.end()), 100);
  ASSERT_EQ(desktop.opened.size(), 1);
  EXPECT_EQ(desktop.opened.front(), QUrl::fromLocalFile(QString::fromStdString(Folder())));

  Load(copy);
  ASSERT_EQ(S().recordings.Entries().size(), 2u);
  ASSERT_TRUE(dlg->Playback().OpenRecording(1));
  EXPECT_TRUE(WaitFor([&] { return !dlg->ChannelWindow(0)->ShownPicture().isNull(); }, 20000));
}

// Blocks of recordings the filter hides travel with the row before them;
// those after the last row with the last row.
TEST_F(BackupExportTest, RowsTakeTheHiddenRecordingsAfterThem) {
  CardFixture card = ScenarioCard("equal");
  card.blocks = {ListedBlock(0, kT, kEventNone, false), ListedBlock(1, kT + 100, kEventGsensor, true),
                 ListedBlock(2, kT + 200, kEventNone, true), ListedBlock(3, kT + 300, kEventGsensor, true)};
  std::string error;
  const std::string source = dir.File("four.sd");
  ASSERT_TRUE(WriteSdFile(card, source, true, &error)) << error;
  Load(source);
  d->RecordList()->header()->sectionClicked(2);  // "Record Start" only: blocks 1 and 3 hidden
  ASSERT_EQ(S().recordings.Entries().size(), 2u);
  Select({0, 1});
  EXPECT_EQ(Backup(0, Offer::No), Report("Completed!"));
  const QStringList files = Files(Folder());
  ASSERT_EQ(files.size(), 1);
  EXPECT_EQ(ListedBlocks(Folder() + "/" + files.front().toStdString()), (std::vector<std::uint32_t>{1, 2, 3, 4}));
}

// One row and the pickers: every block of any row that overlaps the range
// is copied; a range outside the recordings or turned round is refused.
TEST_F(BackupExportTest, RangeOfOneRowCopiesTheOverlappingBlocks) {
  // The demo's rows: blocks 1, 2 and 3 of 40 s each, the third 12 minutes later.
  const TimeSeconds first = Span(0).start, secondEnd = Span(1).end, third = Span(2).start, last = Span(2).end;
  struct Case {
    const char* name;
    TimeSeconds start, end;
    std::vector<std::uint32_t> blocks;  // empty: refused
    const char* refusal;
  } cases[] = {
      {"end of row 2 and start of row 3", secondEnd - 10, third + 10, {2, 3}, ""},
      {"inside the first block", first + 5, first + 30, {1}, ""},
      {"a second before the earliest", first - 1, first + 30, {}, "Please select valid time"},
      {"past the latest", third, last + 1, {}, "Please select valid time"},
      {"end before start", first + 30, first + 5, {}, "Please select valid time"},
  };
  int written = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetFolder(dir.File(std::string("range/") + c.name));
    Select({0});
    Range(c.start, c.end);
    const std::string text = Backup(0, c.blocks.empty() ? Offer::None : Offer::No);
    if (c.blocks.empty()) {
      EXPECT_EQ(text, c.refusal);
      EXPECT_FALSE(fs::exists(Folder()));
    } else {
      EXPECT_EQ(text, Report("Completed!"));
      const QStringList files = Files(Folder());
      ASSERT_EQ(files.size(), 1);
      EXPECT_EQ(ListedBlocks(Folder() + "/" + files.front().toStdString()), c.blocks);
      ++written;
    }
    ExpectIdle();
  }
  EXPECT_EQ(written, 2);
}

// More blocks than one backup file takes: refused with the count, nothing
// written, nothing left running.
TEST_F(BackupExportTest, MoreThanTheCapIsRefusedWithTheCount) {
  CardFixture card = ScenarioCard("equal");
  card.blocks = MakeBlocks({0, 1, 1, kT, kMaxBackupBlocks + 1, 2, 1, 1});
  // Index entries only: the file stays small, and nothing is read anyway.
  for (FixtureBlock& b : card.blocks) {
    b.entry = FixtureIndexEntry(card, b, false);
    b.chunks.clear();
  }
  std::string error;
  const std::string source = dir.File("many.sd");
  ASSERT_TRUE(WriteSdFile(card, source, true, &error)) << error;
  Load(source);
  ASSERT_EQ(S().recordings.Entries().size(), 1u);
  // The opening first says the blocks lie past the file's end; that box is
  // not the answer to the backup.
  ASSERT_TRUE(WaitFor([&] { return !responder->notices.isEmpty(); }));
  EXPECT_NE(responder->notices.back().indexOf("past the end"), -1) << responder->notices.back().toStdString();
  Select({0});
  const std::string text = Backup(0, Offer::None);
  EXPECT_EQ(text.rfind("Backup more data.", 0), 0u) << text;
  EXPECT_NE(text.find("4097 blocks"), std::string::npos) << text;
  EXPECT_NE(text.find("4096"), std::string::npos) << text;
  EXPECT_FALSE(fs::exists(Folder()));
  ExpectIdle();
}

// A range of one row to AVI: one file per channel with its ".srt" and
// ".csv" beside it, named "<moment>-Cam<n>"; sound only where its box was
// checked. Two rows give two sets under two names, even within one second.
TEST_F(BackupExportTest, ExportsWriteEveryChannelsFilesPerRow) {
  d->AudioBox(1)->setChecked(false);
  Select({0});
  Range(Span(0).start + 10, Span(0).start + 20);
  EXPECT_EQ(Backup(1, Offer::No), Report("Completed!"));
  ExpectIdle();
  const QStringList avi = Files(Folder(), {"*.avi"});
  ASSERT_EQ(avi.size(), kChannelCount) << Files(Folder()).join(' ').toStdString();
  const QString stem = avi.front().chopped(5);  // "...-Cam" + "1.avi"
  EXPECT_TRUE(QRegularExpression(R"(^\d{4}-\d\d-\d\d-\d\d-\d\d-\d\d-Cam$)").match(stem).hasMatch()) << stem.toStdString();
  for (int c = 1; c <= kChannelCount; ++c) {
    SCOPED_TRACE(c);
    const std::string base = Folder() + "/" + stem.toStdString() + std::to_string(c);
    const ProbedAvi probe = ProbeAvi(base + ".avi");
    ASSERT_TRUE(probe.ok) << probe.error;
    EXPECT_EQ(probe.videoCodec, "h264");
    EXPECT_GE(probe.Video().size(), 200u) << "ten seconds at 25 pictures a second";
    EXPECT_EQ(probe.AudioBytes().empty(), c != 1 && c != 3 && c != 4) << "sound of the checked channels 1..4 only";
    EXPECT_GT(fs::file_size(base + ".srt"), 0u);
    EXPECT_GT(fs::file_size(base + ".csv"), 0u);
  }
  EXPECT_EQ(Files(Folder()).size(), 3 * kChannelCount);

  SetFolder(dir.File("two rows"));
  Select({0, 1});
  EXPECT_EQ(Backup(1, Offer::No), Report("Completed!\n2 / 2 recordings exported"));
  QStringList stems;
  for (const QString& f : Files(Folder(), {"*1.avi"})) stems << f.chopped(5);
  ASSERT_EQ(stems.size(), 2) << Files(Folder()).join(' ').toStdString();
  EXPECT_NE(stems[0], stems[1]);
  EXPECT_EQ(Files(Folder(), {"*.avi"}).size(), 2 * kChannelCount);
}

// Stop part way through the second row: Stopped! with what was written,
// and every file left is whole: each AVI opens and nothing half-written
// (a temporary file) is left beside them.
TEST_F(BackupExportTest, StopEndsAnExportLeavingOnlyWholeFiles) {
  ASSERT_TRUE(ExportHeldInSecondRow());
  EXPECT_FALSE(d->BackupButton()->isEnabled());
  ASSERT_TRUE(d->StopButton()->isEnabled());
  d->StopButton()->click();
  ASSERT_TRUE(WaitFor([&] { return !responder->notices.isEmpty() && responder->ScriptDone(); }));
  const std::string text = responder->notices.back().toStdString();
  EXPECT_EQ(text.rfind(Report("Stopped!") + "\n", 0), 0u) << text;
  EXPECT_NE(text.find("written whole"), std::string::npos) << text;
  EXPECT_NE(text.find("1 / 2 recordings exported"), std::string::npos) << text;
  ExpectIdle();
  const QStringList files = Files(Folder());
  EXPECT_GE(files.size(), 3 * kChannelCount) << "the first row's files";
  const QRegularExpression name(R"(^\d{4}-\d\d-\d\d-\d\d-\d\d-\d\d(-\d)?-Cam\d( \(\d+\))?\.(avi|srt|csv)$)");
  for (const QString& f : files) {
    SCOPED_TRACE(f.toStdString());
    EXPECT_TRUE(name.match(f).hasMatch());
    if (!f.endsWith(".avi")) continue;
    const ProbedAvi probe = ProbeAvi(Folder() + "/" + f.toStdString());
    EXPECT_TRUE(probe.ok) << probe.error;
    EXPECT_FALSE(probe.Video().empty());
  }
}

// Stop during a raw backup of two blocks, part way through the second: the
// file keeps the block copied whole and lists it, the report says so, and
// nothing is left set, so the next backup runs to the end.
TEST_F(BackupExportTest, StopEndsARawBackupKeepingTheWholeBlocks) {
  const auto& blocks = DemoStream().card.blocks;
  ASSERT_GE(blocks.size(), 2u);
  ASSERT_TRUE(HeldRun(0, 0, int(blocks[0].chunks.size() + blocks[1].chunks.size() / 3)));
  EXPECT_FALSE(d->BackupButton()->isEnabled());
  ASSERT_TRUE(d->StopButton()->isEnabled());
  d->StopButton()->click();
  ASSERT_TRUE(WaitFor([&] { return !responder->notices.isEmpty() && responder->ScriptDone(); }));
  Settle(50);
  ExpectIdle();
  const QStringList files = Files(Folder());
  ASSERT_EQ(files.size(), 1) << files.join(' ').toStdString();
  const std::string copy = Folder() + "/" + files.front().toStdString();
  EXPECT_EQ(responder->notices.back().toStdString(),
            Report("Stopped!") + "\nThe backup was stopped: 1 of 2 blocks were copied into " + copy);
  // The whole block leads the file; what the stop cut short is not counted.
  const std::vector<std::uint32_t> listed = ListedBlocks(copy);
  ASSERT_FALSE(listed.empty());
  EXPECT_EQ(listed.front(), 1u);
  const auto stoppedBytes = fs::file_size(copy);
  EXPECT_EQ(progress.back(), 0);
  EXPECT_TRUE(responder->unexpected.isEmpty()) << responder->unexpected.join('|').toStdString();

  EngSetNotifyWindow(dlg->Controller(), dlg->MessageTarget(), 0);
  Select({0, 1});
  EXPECT_EQ(Backup(0, Offer::No), Report("Completed!"));
  ExpectIdle();
  const QStringList after = Files(Folder());
  ASSERT_EQ(after.size(), 2) << after.join(' ').toStdString();
  for (const QString& f : after) {
    const std::string path = Folder() + "/" + f.toStdString();
    if (path != copy) {
      EXPECT_EQ(ListedBlocks(path), (std::vector<std::uint32_t>{1, 2}));
    }
  }
  EXPECT_EQ(fs::file_size(copy), stoppedBytes) << "the stopped run's file is kept as it was";
}

// A folder that cannot be made is reported as the failure it is, even
// right after a completed run, and leaves nothing set: the next run goes.
TEST_F(BackupExportTest, UnwritableFolderFailsAndTheNextRunStarts) {
  WriteFile(dir.File("a file"), "x");
  for (int format : {0, 1}) {
    SCOPED_TRACE(format);
    Select({1});
    Range(Span(1).start + 1, Span(1).start + 3);
    SetFolder(dir.File("good " + std::to_string(format)));
    ASSERT_EQ(Backup(format, Offer::No), Report("Completed!"));

    SetFolder(dir.File("a file/below"));
    const std::string text = Backup(format, Offer::None);  // nothing written: nothing to open
    EXPECT_EQ(text.rfind(Report("Failed!") + "\n", 0), 0u) << text;
    EXPECT_GT(text.size(), Report("Failed!").size() + 1) << "the reason follows";
    ExpectIdle();

    SetFolder(dir.File("again " + std::to_string(format)));
    EXPECT_EQ(Backup(format, Offer::No), Report("Completed!"));
    EXPECT_FALSE(Files(Folder()).isEmpty());
  }
}

// Mark In and Mark Out while a recording plays, then Mark Save: only the
// marked seconds of the current recording are exported.
TEST_F(BackupExportTest, MarkSaveExportsTheMarkedRange) {
  CNlpCtrl* ctrl = dlg->Controller();
  ASSERT_TRUE(dlg->Playback().OpenRecording(0));
  ASSERT_TRUE(WaitFor([&] { return EngGetPlayTime(ctrl, 0) > Span(0).start + 2; }, 20000));
  dlg->OnCommand(kIdMarkIn);
  const TimeSeconds in = d->RangePicker(false);
  ASSERT_TRUE(WaitFor([&] { return EngGetPlayTime(ctrl, 0) + S().timeOffset >= in + 3; }, 20000));
  dlg->OnCommand(kIdMarkOut);
  const TimeSeconds out = d->RangePicker(true);
  ASSERT_GT(out, in);
  d->FormatCombo()->setCurrentIndex(1);
  responder->AnswerQuestion(false);
  dlg->OnCommand(kIdMarkSave);
  ASSERT_TRUE(WaitFor([&] { return !responder->notices.isEmpty() && responder->ScriptDone(); }, 120000));
  EXPECT_EQ(responder->notices.back().toStdString(), Report("Completed!"));
  EXPECT_EQ(d->RangePicker(false), in);
  EXPECT_EQ(d->RangePicker(true), out);
  const QStringList avi = Files(Folder(), {"*Cam1.avi"});
  ASSERT_EQ(avi.size(), 1);
  const ProbedAvi probe = ProbeAvi(Folder() + "/" + avi.front().toStdString());
  ASSERT_TRUE(probe.ok) << probe.error;
  EXPECT_FALSE(probe.Video().empty());
  EXPECT_LE(probe.Video().size(), std::size_t(25 * (out - in + 2))) << "the marked seconds, not the recording's 40";
}

// The rows came from a backup file, and the engine has since opened another
// (as the search does): the file is read again and the blocks are taken
// from that fresh index, never from the old one. When the file no longer
// holds the listed blocks, the list is read again and nothing is copied.
TEST_F(BackupExportTest, RowsOfABackupFileAreTakenFromThatFileReadAgain) {
  CardFixture four = ScenarioCard("equal");
  four.blocks = {ListedBlock(0, kT, kEventNone, false), ListedBlock(1, kT + 100, kEventNone, true)};
  std::string error;
  const std::string other = dir.File("other.sd");
  ASSERT_TRUE(WriteSdFile(four, other, true, &error)) << error;
  struct Case {
    const char* name;
    bool replaced;  // the listed file was replaced by another recording meanwhile
  } cases[] = {{"same file", false}, {"file replaced", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string listed = dir.File(std::string(c.name) + ".sd");
    fs::copy_file(DemoBackupFile(), listed, fs::copy_options::overwrite_existing);
    Load(listed);
    SetFolder(dir.File(std::string("from ") + c.name));
    EngOpenSource(dlg->Controller(), other);
    ASSERT_NE(EngReadIndex(dlg->Controller()), nullptr);
    if (c.replaced) fs::copy_file(other, listed, fs::copy_options::overwrite_existing);
    Select({0, 2});
    const std::string text = Backup(0, c.replaced ? Offer::None : Offer::No);
    if (c.replaced) {
      EXPECT_EQ(text, "The recording list was out of date and has been read again.");
      EXPECT_FALSE(fs::exists(Folder()));
      EXPECT_EQ(S().recordings.Entries().size(), 2u) << "the file's rows now";
    } else {
      EXPECT_EQ(text, Report("Completed!"));
      const QStringList files = Files(Folder());
      ASSERT_EQ(files.size(), 1);
      EXPECT_EQ(ListedBlocks(Folder() + "/" + files.front().toStdString()), (std::vector<std::uint32_t>{1, 3}));
    }
    ExpectIdle();
  }
}

// A recording opened for play while an export runs stops the export in the
// engine without an end of the data: the run is still reported, Stopped!,
// and nothing is left set, so the next backup runs.
TEST_F(BackupExportTest, PlayDuringAnExportEndsItAndTheDialogRecovers) {
  ASSERT_TRUE(ExportHeldInSecondRow());
  dlg->Playback().OpenRecording(2);
  ASSERT_TRUE(WaitFor([&] { return !responder->notices.isEmpty() && responder->ScriptDone(); }));
  EXPECT_EQ(responder->notices.back().toStdString().rfind(Report("Stopped!"), 0), 0u)
      << responder->notices.back().toStdString();
  ExpectIdle();

  SetFolder(dir.File("next"));
  Select({2});
  Range(Span(2).start, Span(2).start + 5);
  EXPECT_EQ(Backup(0, Offer::No), Report("Completed!"));
}
