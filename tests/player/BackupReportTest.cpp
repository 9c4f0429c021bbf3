#include <sys/resource.h>

#include <csignal>

#include "tests/player/PlayerWindow.h"

namespace {

class BackupReportTest : public PlayerWindowTest {};

std::vector<const LoadedEntry*> Entries(CNlpCtrl* ctrl) {
  std::vector<const LoadedEntry*> out;
  for (const LoadedEntry* e = EngReadIndex(ctrl); e; e = EngNextEntry(ctrl, e)) out.push_back(e);
  return out;
}

// Writes past this size fail, as on a full disk, while the limit is set.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &m_old);
    rlimit small = m_old;
    small.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }

 private:
  rlimit m_old{};
};

}  // namespace

// The end of a raw backup is reported as what it was: completed only when
// the engine says every block reached the file.
TEST_F(BackupReportTest, EndOfABackupReportsTheRunsResult) {
  struct Case {
    const char* name;
    bool cutSource;       // the source's last block is missing from the file
    rlim_t sizeLimit;     // 0: none
    const char* outcome;  // text the report ends with
    const char* reason;
  } cases[] = {
      {"every block copied", false, 0, "Completed!", ""},
      {"source cut short", true, 0, "Failed!", "Cannot read the source"},
      {"disk full", false, 40 << 20, "Failed!", "backup"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    responder = std::make_unique<ModalResponder>();
    Open();
    CardFixture card = ScenarioCard("equal");
    std::string error;
    const std::string source = dir.File(std::string(c.name) + ".sd");
    ASSERT_TRUE(WriteSdFile(card, source, false, &error)) << error;
    if (c.cutSource) {
      ASSERT_EQ(truncate(source.c_str(), 0x2000000 + 2 * 0x1000000 + 4096), 0);
    }
    dlg->Sources().LoadBackupFile(source, source);
    ASSERT_FALSE(S().recordings.Empty());
    if (c.cutSource) {  // the opening already says the file is cut short
      ASSERT_TRUE(WaitFor([&] { return !responder->notices.isEmpty(); }));
      responder->notices.clear();
    }
    const auto entries = Entries(dlg->Controller());
    const std::string target = dir.File(std::string("copy of ") + c.name + ".sd");
    S().backupBusy = S().backupReport = true;
    {
      std::unique_ptr<FileSizeLimit> limit = c.sizeLimit ? std::make_unique<FileSizeLimit>(c.sizeLimit) : nullptr;
      ASSERT_TRUE(EngBackup(dlg->Controller(), target, entries.data(), 3));
      ASSERT_TRUE(WaitFor([&] { return !responder->notices.isEmpty(); }, 20000));
    }
    const std::string text = responder->notices.front().toStdString();
    EXPECT_EQ(text.rfind("Backup \"" + source + "\" to \"" + S().backupFolder + "\" " + c.outcome, 0), 0u) << text;
    EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    if (std::string(c.outcome) != "Completed!") {
      EXPECT_EQ(text.find("Completed!"), std::string::npos) << text;
    }
    EXPECT_FALSE(S().backupBusy);
    EXPECT_FALSE(S().backupReport);
    Settle(100);
    EXPECT_EQ(responder->notices.size(), 1);  // reported once
    dlg.reset();
  }
}
