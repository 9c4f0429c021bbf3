/*
 * Tests the settings kept in Config.ini: how values are read, how writes change the text, and
 * where the file lives. Most tests build a CAppConfig on temporary program and user folders, put a
 * file there as raw text, and compare the bytes after a write, so that lost comments, line endings
 * or sections are noticed. Failures are provoked with real obstacles, namely a directory in the
 * file's place, a full file system and a read-only mount. Tests that need a mount are skipped with
 * the reason when it cannot be made.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "player/core/AppConfig.h"
#include "tests/settings/FileText.h"
#include "tests/support/RunProgram.h"
#include "tests/support/SmallFileSystem.h"
#include "tests/support/TempDir.h"

namespace {

// A folder bind-mounted read-only over itself, so that even root cannot write it.
class ReadOnlyFolder {
 public:
  // An empty why() afterwards means the folder is read-only; otherwise it holds the reason, and
  // the test should skip.
  explicit ReadOnlyFolder(std::string path) : m_path(std::move(path)) {
    if (geteuid() != 0) {
      m_why = "read-only bind mounts need root";
      return;
    }
    // Binding the folder onto itself makes it a mount of its own, which can then be made read-only
    // without touching the file system around it.
    const auto bind = RunProgram({"mount", "--bind", m_path, m_path});
    if (bind.exitCode != 0) {
      m_why = "mount --bind failed: " + bind.output;
      return;
    }
    // Set before the remount, so the destructor also undoes the bind when only the second step
    // fails.
    m_mounted = true;
    const auto ro = RunProgram({"mount", "-o", "remount,bind,ro", m_path});
    if (ro.exitCode != 0) m_why = "remount read-only failed: " + ro.output;
  }
  ~ReadOnlyFolder() {
    if (m_mounted) RunProgram({"umount", m_path});
  }
  const std::string& why() const { return m_why; }

 private:
  std::string m_path, m_why;
  bool m_mounted = false;
};

// A program folder that exists and a user folder that is only named. dir has to be declared first,
// since the other members are initialised from it. Both paths end in a slash because file names
// are appended directly.
struct Folders {
  TempDir dir;
  std::string program = dir.File("program/");
  std::string user = dir.File("user/");
  Folders() { std::filesystem::create_directories(program); }
  std::string ConfigIni() const { return program + "Config.ini"; }
};

}  // namespace

TEST(AppConfig, MissingFileKeyOrValueGivesTheDefaultAndNumbersReadLikeTheProfileCalls) {
  Folders f;
  CAppConfig config(f.program, f.user);
  EXPECT_EQ(config.Get(cfg::kChannel84), 8) << "no file at all";
  EXPECT_EQ(config.Get(cfg::kShowEdrFontName), "Arial");
  EXPECT_FALSE(std::filesystem::exists(f.ConfigIni())) << "reading never creates the file";

  // The file appears after config was built and is still picked up. The section is written in
  // lower case here, so its name is matched without regard to case.
  WriteText(f.ConfigIni(),
            "[config]\n"
            "BackupPath=\n"
            "ShowEDR_Left=-190x\n"
            "ShowEDR_Top=+12\n"
            "AutoPlay=yes\n"
            "ShowEDR_Color=99999999999\n"
            "ShowEDR_FontSize=\n"
            "ShowEDR_FontName=  Noto Sans  \n");
  EXPECT_EQ(config.BackupPath(), std::string(std::getenv("HOME")) + "/BlackBox") << "empty value: default";
  // Reading stops at the first character that is not part of the number: "-190x" gives -190.
  EXPECT_EQ(config.Get(cfg::kShowEdrLeft), -190);
  EXPECT_EQ(config.Get(cfg::kShowEdrTop), 12);
  EXPECT_EQ(config.Get(cfg::kAutoPlay), 0) << "not a number";
  // 99999999999 does not fit in 32 bits and is held to the largest value instead of wrapping.
  EXPECT_EQ(config.Get(cfg::kShowEdrColor), INT32_MAX);
  // An empty number means the default, 14, unlike text such as "yes", which reads as 0.
  EXPECT_EQ(config.Get(cfg::kShowEdrFontSize), 14);
  EXPECT_EQ(config.Get(cfg::kShowEdrFontName), "Noto Sans");
  EXPECT_EQ(config.Get(cfg::kKeepRatio), 1) << "missing key";
  EXPECT_EQ(config.SnapshotPath(), f.program + "Snapshot/");
}

TEST(AppConfig, WritesKeepEverythingElseAndAStartWithoutAFileCreatesIt) {
  Folders f;
  {
    CAppConfig config(f.program, f.user);
    // The language is loaded before it is saved, so that the file gets en_US.
    config.LoadLanguage();
    ASSERT_TRUE(config.SaveLanguage()) << config.LastError();
    ASSERT_TRUE(config.SaveUiMode()) << config.LastError();
    EXPECT_EQ(ReadText(f.ConfigIni()), "[Config]\nLanguage File=en_US\nUIMode=0\n");
  }
  // A byte order mark, a comment and CRLF line ends, all of which have to survive the writes
  // below.
  WriteText(f.ConfigIni(), "\xEF\xBB\xBF# shipped\r\n[Config]\r\nUIMode=0\r\n[Default]\r\nCarMode_DfSet=3\r\n");
  CAppConfig config(f.program, f.user);
  ASSERT_TRUE(config.Set(cfg::kChannel84, 4));
  ASSERT_TRUE(config.WriteInt(cfg::ChannelSection(3), cfg::kEnableAudio.key, 1));
  ASSERT_TRUE(config.Set(cfg::kBackupPath, "/media/backups/fleet 7"));
  // New keys go to the end of their own section, ahead of [Default], a new section goes to the end
  // of the file, and added lines take over the CRLF ends.
  EXPECT_EQ(ReadText(f.ConfigIni()),
            "\xEF\xBB\xBF# shipped\r\n[Config]\r\nUIMode=0\r\nchannel84=4\r\nBackupPath=/media/backups/fleet 7\r\n"
            "[Default]\r\nCarMode_DfSet=3\r\n[Channel-03]\r\nEnableAudio=1\r\n");
  EXPECT_EQ(config.GetDefaultInt("CarMode_DfSet", 2), 3);
  EXPECT_EQ(cfg::ReadChannelInt(config, 3, cfg::kEnableAudio), 1);
  EXPECT_EQ(config.BackupPath(), "/media/backups/fleet 7");
}

TEST(AppConfig, ARefusedWriteLeavesThePreviousFileIntact) {
  Folders f;
  const std::string shipped = "[Config]\nUIMode=1\n";
  WriteText(f.ConfigIni(), shipped);
  CAppConfig config(f.program, f.user);
  // Stored as it is, this value would spill into further lines and set AutoPlay as well.
  EXPECT_FALSE(config.Set(cfg::kBackupPath, "/tmp/x\n[Config]\nAutoPlay=0"));
  EXPECT_NE(config.LastError().find("line breaks"), std::string::npos);
  // An equals sign in a key would read back as key "Key" with value "Injected=1", and a "]" would
  // end the section header early.
  EXPECT_FALSE(config.WriteInt("Config", "Key=Injected", 1));
  EXPECT_FALSE(config.WriteInt("Conf]ig", "UIMode", 1));
  EXPECT_EQ(ReadText(f.ConfigIni()), shipped);

  // A file that exists but cannot be read is never replaced by a fresh one.
  std::filesystem::remove(f.ConfigIni());
  // A directory under the file's name exists but cannot be read as a file, even by root.
  std::filesystem::create_directory(f.ConfigIni());
  EXPECT_FALSE(config.Set(cfg::kUiMode, 2));
  EXPECT_TRUE(std::filesystem::is_directory(f.ConfigIni()));

  // A folder that cannot take the new file: the write fails and says so.
  std::filesystem::remove(f.ConfigIni());
  // Both folders lie below "a-file", which is a plain file by the time Set runs, so neither can be
  // created.
  CAppConfig nowhere(f.dir.File("a-file/"), f.dir.File("a-file/user/"));
  WriteText(f.dir.File("a-file"), "not a folder");
  EXPECT_FALSE(nowhere.Set(cfg::kUiMode, 2));
  EXPECT_FALSE(nowhere.LastError().empty());
}

TEST(AppConfig, AFullDiskLeavesThePreviousFileIntact) {
  SmallFileSystem fs;
  const std::string why = fs.Mount(64 << 10);
  if (!why.empty()) GTEST_SKIP() << why;
  const std::string shipped = "[Config]\nUIMode=1\n";
  WriteText(fs.File("Config.ini"), shipped);
  {
    std::ofstream filler(fs.File("filler"), std::ios::binary);
    const std::string block(4096, 'x');
    // The flush pushes each block to the file system, so the loop ends when the disk is full and
    // not when a buffer is.
    while (filler.write(block.data(), std::streamsize(block.size())) && filler.flush()) {
    }
  }
  CAppConfig config(fs.path(), fs.File("user"));
  // 20000 bytes are far more than the part of a block that may be left, so the new text cannot be
  // stored.
  EXPECT_FALSE(config.Set(cfg::kBackupPath, std::string(20000, 'p')));
  EXPECT_NE(config.LastError().find("Config.ini"), std::string::npos) << config.LastError();
  EXPECT_EQ(ReadText(fs.File("Config.ini")), shipped);
  EXPECT_EQ(config.Get(cfg::kUiMode), 1);
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(fs.path())) ++entries;
  // The two entries are Config.ini and filler; a leftover temporary file or a user folder would
  // make three.
  EXPECT_EQ(entries, 2u) << "no temporary file left";
}

TEST(AppConfig, AnUnwritableProgramFolderMovesSettingsToTheUserFolder) {
  Folders f;
  WriteText(f.ConfigIni(), "[Default]\r\nCarMode_DfSet=3\r\n");
  // Declared after f, so it is unmounted before the temporary folder is removed, and only after
  // the shipped file has been written.
  ReadOnlyFolder readOnly(f.program);
  if (!readOnly.why().empty()) GTEST_SKIP() << readOnly.why();

  CAppConfig config(f.program, f.user);
  EXPECT_EQ(config.GetDefaultInt("CarMode_DfSet", 2), 3) << "the shipped file is read until the first write";
  EXPECT_EQ(config.SettingsFolder(), f.user);
  EXPECT_NE(config.FallbackNotice().find(f.user + "Config.ini"), std::string::npos);
  ASSERT_TRUE(config.Set(cfg::kUiMode, 2)) << config.LastError();
  // The first write carries the whole shipped text over to the user folder and adds the new key;
  // the program folder's copy stays as it was.
  EXPECT_EQ(ReadText(f.user + "Config.ini"), "[Default]\r\nCarMode_DfSet=3\r\n[Config]\r\nUIMode=2\r\n");
  EXPECT_EQ(ReadText(f.ConfigIni()), "[Default]\r\nCarMode_DfSet=3\r\n");
  EXPECT_EQ(config.Get(cfg::kUiMode), 2);
  EXPECT_EQ(config.SnapshotPath(), f.user + "Snapshot/");
}

TEST(AppConfig, KeyTableDefaultsThatDependOnTheChannelOrStep) {
  Folders f;
  CAppConfig config(f.program, f.user);
  EXPECT_EQ(cfg::ChannelSection(1), "Channel-01");
  EXPECT_EQ(cfg::ChannelSection(8), "Channel-08");
  // Without a file, audio is on for channel 1 and off for channel 2.
  EXPECT_EQ(cfg::ReadChannelInt(config, 1, cfg::kEnableAudio), 1);
  EXPECT_EQ(cfg::ReadChannelInt(config, 2, cfg::kEnableAudio), 0);
  EXPECT_EQ(cfg::ReadCameraValues(config, 2), (std::array<int, 5>{1, 11, 21, 31, 41}));
  // Keys count from 1, so "3" replaces the third value, 21, and the other steps keep their
  // defaults.
  WriteText(f.ConfigIni(), "[camera-1]\n3=77\n");
  EXPECT_EQ(cfg::ReadCameraValues(config, 1), (std::array<int, 5>{1, 11, 77, 31, 41}));
}

TEST(AppConfig, NoneAsLanguageFileIsTheSystemLocale) {
  struct Case {
    const char* lang;
    const char* expected;
  };
  // The encoding and the "@" modifier are dropped before the lookup, and a name the table lacks
  // becomes en_US.
  const Case cases[] = {
      {"de_DE.UTF-8", "de_DE"},
      {"cs_CZ.UTF-8", "en_US"},  // the table spells Czech "cz_CZ"
      {"fr_FR@euro", "fr_FR"},
      {"C", "en_US"},
      {"de", "en_US"},
  };
  Folders f;
  WriteText(f.ConfigIni(), "[Config]\nLanguage File=None\nShowEDR_FontName=None\n");
  CAppConfig config(f.program, f.user);
  // LC_ALL and LC_MESSAGES take precedence over LANG, so both are unset for the cases to count.
  ScopedEnv all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr);
  for (const auto& c : cases) {
    // One config serves all the cases, so the locale has to be looked up again on each Get.
    ScopedEnv lang("LANG", c.lang);
    EXPECT_EQ(config.Get(cfg::kLanguageFile), c.expected) << c.lang;
  }
  EXPECT_EQ(config.Get(cfg::kShowEdrFontName), "None") << "only the language key means the locale";
}
