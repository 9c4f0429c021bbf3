#include <gtest/gtest.h>

#include <filesystem>

#include "config/core/WifiConfig.h"
#include "tests/settings/FileText.h"
#include "tests/support/TempDir.h"

TEST(WifiConfig, SavedFileIsExactlySixCrLfLinesAndReadsBack) {
  TempDir dir;
  WifiSettings s;
  s.server = "192.168.1.1";
  s.ssid = "car";
  s.password = "k3y-8chr";
  s.authMode = WifiAuthMode::kWpa2Psk;
  s.encrypt = WifiEncrypt::kAes;
  ASSERT_EQ(SaveWifiConfig(dir.path(), s), WifiSaveStatus::kSaved);
  const std::string path = dir.File("car_set/wifi_cfg.txt");
  EXPECT_EQ(WifiConfigPath(dir.path()), path);
  // The whole text is compared, including the empty section name, the order of the keys and the CR
  // LF after the last line.
  EXPECT_EQ(ReadText(path), "[]\r\nserver=192.168.1.1\r\nssid=car\r\npassword=k3y-8chr\r\nauthmode=WPA2PSK\r\nencrypt=AES\r\n");
  const WifiSettings back = ReadWifiConfig(path);
  EXPECT_EQ(back.server, "192.168.1.1");
  EXPECT_EQ(back.ssid, "car");
  EXPECT_EQ(back.password, "k3y-8chr");
  EXPECT_EQ(back.authMode, WifiAuthMode::kWpa2Psk);
  EXPECT_EQ(back.encrypt, WifiEncrypt::kAes);

  // A mode without a value still gets its line, with nothing after the equals sign, so the file
  // keeps its six lines.
  s.authMode.reset();
  s.encrypt.reset();
  // An SSID may contain characters beyond ASCII and comes back unchanged; a password may not, as
  // the refused cases below show.
  s.ssid = "Flotte Süd";
  ASSERT_EQ(SaveWifiConfig(dir.path(), s), WifiSaveStatus::kSaved);
  EXPECT_EQ(ReadText(path), "[]\r\nserver=192.168.1.1\r\nssid=Flotte Süd\r\npassword=k3y-8chr\r\nauthmode=\r\nencrypt=\r\n");
  EXPECT_EQ(ReadWifiConfig(path).ssid, "Flotte Süd");
}

TEST(WifiConfig, RefusedValuesLeaveTheCardsFileAsItWas) {
  TempDir dir;
  WifiSettings good;
  // Server and SSID keep their defaults, so an empty SSID is accepted. The eight-character
  // password is the shortest allowed.
  good.password = "12345678";
  good.authMode = WifiAuthMode::kOpen;
  ASSERT_EQ(SaveWifiConfig(dir.path(), good), WifiSaveStatus::kSaved);
  const std::string path = WifiConfigPath(dir.path());
  const std::string before = ReadText(path);
  struct Case {
    const char* name;
    std::string ssid, password;
    WifiSaveStatus status;
  };
  // A password has 8 to 63 characters, or exactly 64 if they are all hexadecimal digits: 64 times
  // 'x' is refused here and 64 times 'F' accepted below. The SSID with a line break would
  // otherwise bring its own "authmode" line into the file.
  const Case cases[] = {
      {"7 characters", "car", "1234567", WifiSaveStatus::kPasswordTooShort},
      {"64 characters, not hexadecimal", "car", std::string(64, 'x'), WifiSaveStatus::kPasswordTooLong},
      {"a line break in the SSID", "car\r\nauthmode=OPEN", "12345678", WifiSaveStatus::kBadCharacters},
      {"a tab in the password", "car", "1234\t5678", WifiSaveStatus::kBadCharacters},
      {"a password beyond ASCII", "car", "pässwort1", WifiSaveStatus::kBadCharacters},
  };
  for (const auto& c : cases) {
    // Starting from the accepted settings each time leaves the value of the case as the only
    // reason for a refusal.
    WifiSettings s = good;
    s.ssid = c.ssid;
    s.password = c.password;
    EXPECT_EQ(SaveWifiConfig(dir.path(), s), c.status) << c.name;
    EXPECT_EQ(ReadText(path), before) << c.name;
  }
  EXPECT_STREQ(WifiSaveMessage(WifiSaveStatus::kPasswordTooShort), "Please Enter Min. 8 Digits.");
  EXPECT_STREQ(WifiSaveMessage(WifiSaveStatus::kSaveFailed), "Save Fail");

  for (const std::string& accepted : {std::string(8, 'a'), std::string(63, 'a'), std::string(64, 'F')}) {
    WifiSettings s = good;
    s.password = accepted;
    EXPECT_EQ(SaveWifiConfig(dir.path(), s), WifiSaveStatus::kSaved) << accepted.size();
  }

  // An ordinary file stands where the card's folder should be, so "car_set" cannot be made below
  // it. This failure also fills the error text.
  WriteText(dir.File("not-a-folder"), "x");
  std::string error;
  EXPECT_EQ(SaveWifiConfig(dir.File("not-a-folder"), good, &error), WifiSaveStatus::kSaveFailed);
  EXPECT_FALSE(error.empty());
}

TEST(WifiConfig, ReadingTakesOnlyTheFiveKeysOfTheEmptySection) {
  TempDir dir;
  struct Case {
    const char* name;
    std::string text;
    const char* server;
    const char* ssid;
    std::optional<WifiAuthMode> auth;
    std::optional<WifiEncrypt> encrypt;
  };
  // Key names are matched without regard to case, as "SSID=mine" shows, while the mode values must
  // be in capitals. Only the section with the empty name counts; keys before a section or in
  // "[wifi]" are ignored.
  const Case cases[] = {
      {"missing file", "", "0.0.0.0", "", {}, {}},
      {"lower-case values are not recognised", "[]\nauthmode=wpapsk\nencrypt=aes\nssid=x\n", "0.0.0.0", "x", {}, {}},
      {"WPAPSK and TKIP", "[]\r\nauthmode=WPAPSK\r\nencrypt=TKIP\r\n", "0.0.0.0", "", WifiAuthMode::kWpaPsk,
       WifiEncrypt::kTkip},
      {"other sections are not read", "[wifi]\nssid=other\n[]\nSSID=mine\n", "0.0.0.0", "mine", {}, {}},
      {"keys outside any section", "ssid=none\nserver=1.1.1.1\n", "0.0.0.0", "", {}, {}},
      {"UTF-16 written elsewhere", Utf16(u"[]\r\nserver=10.0.0.1\r\nauthmode=OPEN\r\n", false), "10.0.0.1", "",
       WifiAuthMode::kOpen, {}},
      {"an over-long value is cut", "[]\nssid=" + std::string(400, 's') + "\n", "0.0.0.0", nullptr, {}, {}},
  };
  for (const auto& c : cases) {
    // An empty text stands for "no file", so what an earlier case wrote would have to go. Removing
    // a file that does not exist is no error.
    if (c.text.empty())
      std::filesystem::remove(dir.File("wifi_cfg.txt"));
    else
      WriteText(dir.File("wifi_cfg.txt"), c.text);
    const WifiSettings s = ReadWifiConfig(dir.File("wifi_cfg.txt"));
    EXPECT_EQ(s.server, c.server) << c.name;
    // The case with 400 characters has no SSID text of its own. The null pointer selects the
    // expected cut value of 259 characters.
    EXPECT_EQ(s.ssid, c.ssid ? std::string(c.ssid) : std::string(259, 's')) << c.name;
    EXPECT_EQ(s.authMode, c.auth) << c.name;
    EXPECT_EQ(s.encrypt, c.encrypt) << c.name;
  }
}
