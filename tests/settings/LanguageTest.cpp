/*
 * Sets up a program folder with a Config.ini and language files, starts a CAppConfig on it and
 * checks which language is in force, what Translate returns and what gets saved. The files and the
 * environment must be in place before LoadLanguage, because a loaded configuration keeps its texts
 * when a file changes later. A further CAppConfig on the same folders plays the part of the next
 * program start.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "player/core/AppConfig.h"
#include "tests/settings/FileText.h"
#include "tests/support/TempDir.h"

namespace {

// dir must stay declared before program, whose initializer uses it. The trailing slash in program
// lets the methods append file names directly.
struct LanguageFolder {
  TempDir dir;
  std::string program = dir.File("program/");
  LanguageFolder() { std::filesystem::create_directories(program + "Language"); }
  void Add(const std::string& name, const std::string& bytes) { WriteText(program + "Language/" + name, bytes); }
  // With nullptr the file is written empty, so the key is absent although Config.ini exists.
  void Setting(const char* value) {
    WriteText(program + "Config.ini", value ? std::string("[Config]\nLanguage File=") + value + "\n" : "");
  }
};

const char kGerman[] = "[Language String]\nCancel=Abbrechen\nFormat this disk=Diesen Datenträger formatieren\n";

}  // namespace

TEST(Language, TheLanguageInForceIsTheNamedOneOnlyWhenItsFileExists) {
  struct Case {
    const char* name;
    const char* setting;  // "Language File"; nullptr: absent
    std::vector<std::string> files;
    const char* locale;
    int row;
    const char* cancel;   // Translate("Cancel")
    const char* written;  // "Language File" after SaveLanguage
  };
  // "None" takes the language from the locale: de_DE.UTF-8 finds de_DE, while cs_CZ.UTF-8 does not
  // find cz_CZ.ini and ends in English. The last column shows that saving writes the code of the
  // language in force, so neither "None" nor a language without its file survives a save.
  const Case cases[] = {
      {"absent", nullptr, {"de_DE.ini"}, "C", kEnglishRow, "Cancel", "en_US"},
      {"german with its file", "de_DE", {"de_DE.ini", "fr_FR.ini"}, "C", 8, "Abbrechen", "de_DE"},
      {"german without its file", "de_DE", {"fr_FR.ini"}, "C", kEnglishRow, "Cancel", "en_US"},
      {"None on a German system", "None", {"de_DE.ini"}, "de_DE.UTF-8", 8, "Abbrechen", "de_DE"},
      {"None on a Czech system", "None", {"cz_CZ.ini", "de_DE.ini"}, "cs_CZ.UTF-8", kEnglishRow, "Cancel", "en_US"},
      {"file name differing in case", "de_DE", {"de_de.ini", "DE_DE.INI"}, "C", kEnglishRow, "Cancel", "en_US"},
      {"an en_US file translates English", nullptr, {"en_US.ini"}, "C", kEnglishRow, "Abbrechen", "en_US"},
  };
  for (const auto& c : cases) {
    LanguageFolder f;
    f.Setting(c.setting);
    // All files get the same German text, even en_US.ini, so "Abbrechen" proves that a file was
    // read and the row tells which language was picked.
    for (const auto& file : c.files) f.Add(file, kGerman);
    std::filesystem::create_directories(f.program + "Language/it_IT.ini");  // a folder, not a file
    // LC_ALL and LC_MESSAGES take precedence over LANG, so they are removed; otherwise the locale
    // of the machine running the test could decide the result.
    ScopedEnv lang("LANG", c.locale), all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr);
    CAppConfig config(f.program, f.dir.File("user"));
    config.LoadLanguage();
    EXPECT_EQ(config.CurrentLanguage(), c.row) << c.name;
    EXPECT_EQ(config.ChosenLanguage(), c.row) << c.name;
    EXPECT_EQ(config.Translate("Cancel"), c.cancel) << c.name;
    EXPECT_FALSE(config.IsLanguagePresent(19)) << c.name << ": it_IT.ini is a folder";
    ASSERT_TRUE(config.SaveLanguage()) << c.name;
    EXPECT_EQ(config.ReadString("Config", "Language File", ""), c.written) << c.name;
  }
}

TEST(Language, LookupsReadEveryEncodingAndEdgeOfTheFile) {
  LanguageFolder f;
  f.Setting("zh_CN");
  const std::string longText(300, 'x');
  // The values cover a key in another case, blanks around a value, an empty value and one of 300
  // characters. The province lines come both with and without an equals sign.
  f.Add("zh_CN.ini", Utf16(u"[Language String]\r\nCancel=取消\r\nok = 确定 \r\nSave=\r\nLong=" +
                               std::u16string(longText.begin(), longText.end()) +
                               u"\r\n[Provinces]\r\n京\r\n津=\r\n沪\r\n",
                           false));
  CAppConfig config(f.program, f.dir.File("user"));
  config.LoadLanguage();
  ASSERT_EQ(config.CurrentLanguage(), kChineseRow);
  EXPECT_EQ(config.Translate("Cancel"), "取消");
  EXPECT_EQ(config.Translate("OK"), "确定") << "keys compare without case, values are trimmed";
  EXPECT_EQ(config.Translate("Save"), "Save") << "an empty translation keeps the English text";
  // A value is cut after 259 characters, so the last 41 of the 300 are lost.
  EXPECT_EQ(config.Translate("Long"), std::string(259, 'x'));
  EXPECT_EQ(config.Translate("Not in the file"), "Not in the file");
  EXPECT_EQ(config.Translate(""), "");
  // The section is read as a list of names in file order; a trailing "=" is not part of the name.
  EXPECT_EQ(config.Provinces(), (std::vector<std::string>{"京", "津", "沪"}));

  // UTF-16 big-endian and UTF-8 with a mark read alike; a new file is seen at the next start.
  f.Add("zh_CN.ini", Utf16(u"[Language String]\nCancel=取消\n", true));
  CAppConfig big(f.program, f.dir.File("user"));
  big.LoadLanguage();
  EXPECT_EQ(big.Translate("Cancel"), "取消");
  EXPECT_EQ(config.Translate("OK"), "确定") << "the running program keeps what it loaded";
  f.Add("zh_CN.ini", "\xEF\xBB\xBF[Language String]\nCancel=取消\n");
  CAppConfig bom(f.program, f.dir.File("user"));
  bom.LoadLanguage();
  EXPECT_EQ(bom.Translate("Cancel"), "取消");
}

TEST(Language, AChoiceMadeDuringTheRunIsWrittenAndTakesEffectAtTheNextStart) {
  LanguageFolder f;
  f.Setting("de_DE");
  f.Add("de_DE.ini", kGerman);
  f.Add("fr_FR.ini", "[Language String]\nCancel=Annuler\n");
  {
    // The block ends the first run before the next one starts, so what the second run sees must
    // have come through the saved files.
    CAppConfig config(f.program, f.dir.File("user"));
    config.LoadLanguage();
    // Row 14 is French here, as the "Annuler" after the restart confirms. CurrentLanguage and
    // ChosenLanguage can differ from this call on.
    config.SetChosenLanguage(14);
    EXPECT_EQ(config.Translate("Cancel"), "Abbrechen") << "still German until the restart";
    config.SetUiMode(2);
    ASSERT_TRUE(config.SaveLanguage());
    ASSERT_TRUE(config.SaveUiMode());
  }
  CAppConfig next(f.program, f.dir.File("user"));
  next.LoadLanguage();
  EXPECT_EQ(next.CurrentLanguage(), 14);
  EXPECT_EQ(next.Translate("Cancel"), "Annuler");
  EXPECT_EQ(next.Get(cfg::kUiMode), 2);
}

TEST(Language, TableRowsAndCodes) {
  const auto& t = LanguageTable();
  // An id is its row plus one, so row 28 has id 29.
  for (int i = 0; i < kLanguageCount; ++i) EXPECT_EQ(t[std::size_t(i)].id, i + 1);
  EXPECT_STREQ(t[kChineseRow].code, "zh_CN");
  EXPECT_STREQ(t[28].code, "pl_PL");
  EXPECT_EQ(t[28].id, kLanguageIdLeftOutOfFormatList);
  // Codes have to be given as the table spells them: Japanese is jp_JP, and -1 means that no row
  // matched.
  EXPECT_EQ(FindLanguageRow("jp_JP"), 20);
  EXPECT_EQ(FindLanguageRow("ja_JP"), -1);
  EXPECT_EQ(FindLanguageRow("TH_TH"), -1);
}
