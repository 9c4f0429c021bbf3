#include <gtest/gtest.h>

#include "common/IniFile.h"
#include "common/TextEncoding.h"
#include "tests/settings/FileText.h"

TEST(IniFile, LookupFollowsThePrivateProfileRules) {
  const IniDocument doc = IniDocument::Parse(
      "stray=before any section\n"
      "[Config]\n"
      "  UIMode = 2  \r\n"
      "uimode=9\n"
      "; a comment=1\n"
      "Empty=\n"
      "Bare key\n"
      "=no name\n"
      "Path=C:\\a=b\n"
      "[ default ]\n"
      "CarMode_DfSet=3\n"
      "[Config]\n"
      "Late=1\n"
      "[]\n"
      "server=1.2.3.4\n"
      "[Broken\n"
      "after=broken header\n");
  struct Case {
    const char* section;
    const char* key;
    const char* expected;  // nullptr: not found
  };
  const Case cases[] = {
      {"config", "UIMODE", "2"},         // case-insensitive, trimmed, first of two wins
      {"Config", "Empty", ""},
      {"Config", "Bare key", ""},        // a line without "=" is a key with no value
      {"Config", "Path", "C:\\a=b"},     // only the first "=" splits
      {"Config", "; a comment", nullptr},
      {"Config", "stray", nullptr},      // keys before the first section belong to none
      {"Default", "CarMode_DfSet", "3"}, // blanks inside the brackets are trimmed
      {"Config", "Late", nullptr},       // a second section of the same name is not read
      {"", "server", "1.2.3.4"},         // the section with the empty name
      {"", "after", "broken header"},    // a header without "]" is no section
      {"Missing", "UIMode", nullptr},
  };
  for (const auto& c : cases) {
    const auto v = doc.Get(c.section, c.key);
    if (!c.expected) {
      EXPECT_FALSE(v) << c.section << "/" << c.key;
    } else {
      ASSERT_TRUE(v) << c.section << "/" << c.key;
      EXPECT_EQ(*v, c.expected) << c.section << "/" << c.key;
    }
  }
  EXPECT_EQ(doc.SectionKeys("CONFIG"), (std::vector<std::string>{"UIMode", "uimode", "Empty", "Bare key", "Path"}));
}

TEST(IniFile, WritingChangesOnlyTheLineItMustAndKeepsTheRest) {
  const std::string before =
      "; written by hand\r\n"
      "[Config]\r\n"
      "  uimode = 1 \r\n"
      "odd line without meaning\r\n"
      "\r\n"
      "[Default]\r\n"
      "CarMode_DfSet=3\r\n";
  IniDocument doc = IniDocument::Parse(before);
  doc.Set("CONFIG", "UIMode", "2");          // existing key keeps its spelling
  doc.Set("Config", "Language File", "de_DE");  // new key after the section's last line
  doc.Set("Channel-01", "EnableAudio", "0");  // new section at the end
  EXPECT_EQ(doc.Serialize(),
            "; written by hand\r\n"
            "[Config]\r\n"
            "uimode=2\r\n"
            "odd line without meaning\r\n"
            "Language File=de_DE\r\n"
            "\r\n"
            "[Default]\r\n"
            "CarMode_DfSet=3\r\n"
            "[Channel-01]\r\n"
            "EnableAudio=0\r\n");
  EXPECT_EQ(IniDocument::Parse(doc.Serialize()).Get("config", "language file"), "de_DE");
}

TEST(IniFile, NamesAndValuesThatWouldChangeTheFileAreRecognised) {
  EXPECT_TRUE(IsSafeIniValue("C:\\BlackBox and spaces=fine"));
  EXPECT_FALSE(IsSafeIniValue("x\nInjected=1"));
  EXPECT_FALSE(IsSafeIniValue("x\rY"));
  EXPECT_FALSE(IsSafeIniValue(std::string("x\0y", 3)));
  EXPECT_TRUE(IsSafeIniName("Language File", true));
  EXPECT_TRUE(IsSafeIniName("", false));  // "[]" is a section
  for (const char* bad : {"", "a=b", "[x", ";x", " padded", "a\nb"}) EXPECT_FALSE(IsSafeIniName(bad, true)) << bad;
  EXPECT_FALSE(IsSafeIniName("a]b", false));
}

TEST(TextEncoding, EveryFileFormReadsAsTheSameUtf8) {
  const std::string utf8 = "[Language String]\nCancel=取消 😀\n";
  const std::u16string units = u"[Language String]\nCancel=取消 😀\n";
  struct Case {
    const char* name;
    std::string bytes;
    std::string expected;
  };
  const Case cases[] = {
      {"utf-8", utf8, utf8},
      {"utf-8 with bom", "\xEF\xBB\xBF" + utf8, utf8},
      {"utf-16le", Utf16(units, false), utf8},
      {"utf-16be", Utf16(units, true), utf8},
      {"latin-1 without bom", "Caf\xE9", "Caf\xC3\xA9"},
      {"unpaired surrogate", std::string("\xFF\xFE\x00\xD8\x41\x00", 6), "\xEF\xBF\xBD" "A"},
      {"odd utf-16 length", std::string("\xFF\xFE\x41\x00\x42", 5), "A"},
      {"overlong utf-8 is not utf-8", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeTextFile(c.bytes), c.expected) << c.name;
  EXPECT_EQ(Utf8Prefix("取消取消", 3), "取消取");
  EXPECT_EQ(Utf8Length("取消a"), 3u);
}
