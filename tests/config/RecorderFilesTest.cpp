/*
 * Checks the small checksummed files in the card's settings folder in both directions: the record
 * functions against exact bytes, then the writers against the readers. A binary record starts with
 * a magic number and ends with a 32-bit check word, the XOR of the words before it. Many files are
 * written twice, the second time with "2" added to the name, and the tests read both copies. The
 * remaining tests damage records, block a write or build the default set, to fix what a caller
 * gets back in each case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "config/core/RecorderFiles.h"
#include "engine/storage/CardRecords.h"
#include "player/core/AppConfig.h"
#include "tests/settings/FileText.h"
#include "tests/support/TempDir.h"

namespace {

// The bytes are taken as unsigned char so that values from 0x80 up do not become negative indexes.
// 0xAB gives 10 and 11, hence "ab".
std::string Hex(std::string_view bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// The position in this list is the setting and the number is what goes into the script: index 2 is
// written as 21.
const CameraValues kCamera{1, 11, 21, 31, 41};

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  // A directory iterator returns names in no fixed order. After sorting, capitals come before
  // small letters, which is why "User_DST.dst" leads the expected lists.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

TEST(RecorderFiles, RecordsAreByteExact) {
  // The car time record holds local time, so the zone is fixed before its bytes are compared.
  ScopedTimeZone tz("UTC0");
  CardSettingsBlock settings;
  InitCardSettings(&settings, 1);
  SetFieldText(settings.sub.carPlate, "AB");
  CardSettingsBlock edited = settings;  // every field of the file told apart by its value
  edited.sub.videoFormat = 1;
  edited.sub.frontFrameRate = 25;
  edited.sub.videoQuality = 2;
  edited.sub.parkFrameRate = 5;
  edited.sub.parkMode = 49;
  edited.sub.fixedWord = 1;
  edited.sub.zoneOffsetCopy = 63900;
  struct Case {
    const char* name;
    std::string bytes;
    const char* hex;
  };
  // The check word can be followed by hand: in "videonorm.vfg" ab54ba21 XOR 01000000 gives
  // aa54ba21. In "video.vcf" each value stands four times and cancels itself out, so the check
  // equals the magic number. The car time 1709618828 is 2024-03-05 06:07:08, stored as 7c 02 05 06
  // 07 08: years since 1900, month counted from 0, then day, hour, minute and second. In
  // "tovrinsetting.cbs" the zone 63900 appears as 9cf90000, low byte first.
  const Case cases[] = {
      {"rec_mode.cfg", RecModeRecord(1), "220913080100000023091308"},
      {"videonorm.vfg PAL", VideoNormRecord(true), "ab54ba2101000000aa54ba21"},
      {"recaudio.acf on", RecAudioRecord(true), "aa33551101000000ab335511"},
      {"User_DST.dst off", DstRecord(false), "dd5544dd00000000dd5544dd"},
      {"rearcam.rcf disabled", RearCamRecord(true), "cc88bb7701000000cd88bb77"},
      {"sensor2.gse level 3 mode 1", Gsensor2Record(3, 1), "f055aad803000100f355abd8"},
      {"sensor.gse Off in mode 1", GsensorRecord(0, 1, GsensorThresholdSet(1)), "d955aad880008000b300000000000000ea552ad8"},
      {"cartime.cts", CarTimeRecord(1709618828), "544f5652494e54494d457c020506070855427911"},
      {"video.vcf", VideoConfigRecord(1, 30, 2),
       "ab335511010000000100000001000000010000001e0000001e0000001e0000001e000000020000000200000002000000020000"
       "00ab335511"},
      {"cardata.cdf", CarDataRecord({true, false, "AB123", "Fleet 7"}),
       "36947845010000000000000041423132330000000000000000000000466c65657420370000000000000000000000000000000000"
       "000000000000000000000000000000000000000000000000779a1b12"},
      {"tovrinsetting.cbs", SettingsFileRecord(edited),
       "55aacdab010000001900000002000000050000000a0000000a0000000a0000000a0000000a0000000a0000000a0000000a000000"
       "0a0000000a0000000a0000000a00000031000000010000009cf900004142000020202020202020202020202020202020a711cdab"},
      {"camera script", CameraScript(21), "63617263616d30310a7720307831342030783231 0a"},
  };
  for (const auto& c : cases) {
    std::string hex = c.hex;
    // The expected bytes of the camera script contain a blank for reading, which must go before
    // the comparison.
    hex.erase(std::remove(hex.begin(), hex.end(), ' '), hex.end());
    EXPECT_EQ(Hex(c.bytes), hex) << c.name;
  }
  // The value is written in decimal digits behind "0x", so 21 becomes "0x21" and not "0x15".
  EXPECT_EQ(CameraScript(21), "carcam01\nw 0x14 0x21\n");

  // The plate at 80-99: bytes 0-3 as stored, zeros from byte 4 on written as spaces.
  const std::string cbs = SettingsFileRecord(settings);
  // A shorter record would make substr throw or memcpy read past the end, so the size is asserted
  // first.
  ASSERT_EQ(cbs.size(), 104u);
  // The length 4 is given because a string built from the literal alone would end at the first
  // zero byte.
  EXPECT_EQ(cbs.substr(80, 20), std::string("AB\0\0", 4) + std::string(16, ' '));
  EXPECT_EQ(Hex(cbs.substr(0, 12)), "55aacdab000000000f000000");
  EXPECT_EQ(Hex(cbs.substr(20, 4)), "0a000000") << "the fixed words, little-endian";
  std::uint32_t check;
  std::memcpy(&check, cbs.data() + 100, 4);
  // XorCheck gets the full size of 104 although the last four bytes already hold the check. It
  // leaves them out, so the same call serves for making a record and for verifying one.
  EXPECT_EQ(check, XorCheck(cbs.data(), 104));

  // Level 6 and mode 4 lie outside the tables. The record functions answer with an empty string,
  // which a caller must test for before writing.
  EXPECT_EQ(GsensorRecord(6, 0, GsensorThresholdSet(1)), "");
  EXPECT_EQ(Gsensor2Record(1, 4), "");
  // This is one second before 1900, so the years since 1900 would be -1.
  EXPECT_EQ(CarTimeRecord(-2208988801), "") << "1899 does not fit the year byte";
}

TEST(RecorderFiles, WrittenFilesReadBackThroughTheirReaders) {
  TempDir dir;
  const std::string cs = CarSetFolder(dir.path());
  // The folder has to exist before the first write, because the writers do not create it: a write
  // into a missing folder fails. CarSetFolder's result already ends with a separator, so file
  // names are simply appended.
  ASSERT_TRUE(EnsureCarSetFolder(dir.path()));
  ASSERT_TRUE(WriteRecModeFile(cs + carset::kRecMode, 0));
  ASSERT_TRUE(WriteVideoNormFile(cs + carset::kVideoNorm, false));
  ASSERT_TRUE(WriteRecAudioFile(cs + carset::kRecAudio, true));
  // The recording mode and the video norm are written as 0 and false because their readers return
  // true for a missing or damaged file. A true result would not show that the file had been read.
  EXPECT_FALSE(ReadRecModeFile(cs + carset::kRecMode));
  EXPECT_FALSE(ReadVideoNormFile(cs + carset::kVideoNorm));
  EXPECT_TRUE(ReadRecAudioFile(cs + carset::kRecAudio));
  EXPECT_EQ(ReadText(cs + "recaudio.acf2"), ReadText(cs + carset::kRecAudio)) << "second copy";

  // The settings file gives back the plate without the recorder's blanks.
  CardSettingsBlock settings;
  InitCardSettings(&settings, 1);
  settings.sub.frontFrameRate = 25;
  settings.sub.parkMode = 7;
  settings.sub.zoneOffsetCopy = 63900;
  EncodeCarPlate(&settings, "AB123", false, -1);
  ASSERT_TRUE(WriteSettingsFile(cs + carset::kSettings, settings));
  std::uint8_t file[kSettingsFileBytes];
  // The settings are read from the second copy, which shows that one write produced both.
  ASSERT_TRUE(ReadSettingsFile(cs + "tovrinsetting.cbs2", file));
  CardSettingsBlock fromFile;
  InitCardSettings(&fromFile, 1);
  ApplySettingsFile(file, &fromFile);
  EXPECT_EQ(fromFile.sub.frontFrameRate, 25u);
  EXPECT_EQ(fromFile.sub.parkMode, 7u);
  EXPECT_EQ(fromFile.sub.zoneOffsetCopy, 63900u);
  EXPECT_EQ(DecodeCarPlate(fromFile, false).text, "AB123");

  // Every G-sensor level and mode of both threshold sets comes back.
  TempDir ini;
  CAppConfig config(ini.path(), ini.File("user"));
  for (int set : {1, 2}) {
    for (int mode = 0; mode < kGsensorModes; ++mode) {
      for (int level = 0; level <= kGsensorLevels; ++level) {
        ASSERT_TRUE(WriteSensorFiles(cs, level, mode, GsensorThresholdSet(set)));
        // The mode has to be known first. "sensor.gse" holds thresholds instead of a level, and
        // ReadGsensorFile finds the level by looking for them in the row of that mode.
        const GsensorModeRead m = ReadGsensor2File(cs + "sensor2.gse2");
        EXPECT_EQ(m.mode, mode);
        // The level starts at -1, so a read that matches nothing cannot pass for level 0. The set
        // given to the reader must be the one the file was written with.
        int readMode = m.mode, readLevel = -1;
        ReadGsensorFile(cs + carset::kSensor, &readMode, &readLevel, ReadModelDefaults(config), GsensorThresholdSet(set));
        EXPECT_EQ(readLevel, level) << "set " << set << " mode " << mode;
      }
    }
  }

  // Index 3 of these five values is 8, so the scripts contain "0x8", and reading with the same
  // list turns 8 back into 3.
  ASSERT_TRUE(WriteCameraScripts(cs, 1, {5, 6, 7, 8, 9}, 3));
  EXPECT_EQ(ReadCameraScript(cs + "camera1A.cfg2", {5, 6, 7, 8, 9}), 3);
  EXPECT_EQ(ReadText(cs + "camera1.cfg"), "carcam01\nw 0x14 0x8\n");
  // The list has five values, so index 5 is one past the end. The write is refused before a file
  // appears.
  EXPECT_FALSE(WriteCameraScript(cs + carset::kCamera2, kCamera, 5));
  EXPECT_FALSE(std::filesystem::exists(cs + carset::kCamera2));
}

TEST(RecorderFiles, ReadersGiveTheirDefaultForAnythingButAFullCheckedRecord) {
  TempDir dir;
  // The reader's default is true, so the damaged records are all made from the one that reads as
  // false. A result of true then means the record was rejected.
  const std::string valid = VideoNormRecord(true);  // read as true
  const std::string off = VideoNormRecord(false);   // read as false
  struct Case {
    const char* name;
    std::string bytes;
    bool expected;
  };
  std::string badCheck = off, wrongMagic = off;
  // The record has 12 bytes, magic at 0, value at 4 and check at 8, so this flips one bit of the
  // check word.
  badCheck[8] ^= 1;
  wrongMagic[0] ^= 1;
  const Case cases[] = {
      {"valid off", off, false},
      {"valid on", valid, true},
      {"longer file: its first 12 bytes", off + "trailing", false},
      {"bad check", badCheck, true},
      {"wrong magic", wrongMagic, true},
      {"short", off.substr(0, 11), true},
      {"empty", "", true},
  };
  for (const auto& c : cases) {
    WriteText(dir.File("videonorm.vfg"), c.bytes);
    EXPECT_EQ(ReadVideoNormFile(dir.File("videonorm.vfg")), c.expected) << c.name;
  }
  EXPECT_TRUE(ReadRecModeFile(dir.File("missing.cfg")));
  EXPECT_TRUE(ReadRecModeFile(dir.path())) << "a folder is no record";
  std::uint8_t file[kSettingsFileBytes];
  // The read fails, yet it fills the buffer: the 50 bytes present are copied and the rest is
  // cleared. Callers must not expect the earlier contents to survive a false result.
  WriteText(dir.File("short.cbs"), std::string(50, '\x55'));
  EXPECT_FALSE(ReadSettingsFile(dir.File("short.cbs"), file));
  EXPECT_EQ(file[49], 0x55);
  EXPECT_EQ(file[50], 0) << "the rest of the buffer is zero";

  // sensor2.gse: a mode beyond 3 is reported and clamped.
  std::string mode7 = Gsensor2Record(2, 3);
  // Byte 4 of the record is the level and byte 6 the mode. The check is computed again below so
  // that the record is accepted and only the mode is out of range; 7 comes back as 3 with the flag
  // set.
  mode7[6] = 7;
  std::uint32_t check = XorCheck(mode7.data(), 12);
  std::memcpy(mode7.data() + 8, &check, 4);
  WriteText(dir.File("sensor2.gse"), mode7);
  const GsensorModeRead m = ReadGsensor2File(dir.File("sensor2.gse"));
  EXPECT_TRUE(m.outOfRange);
  EXPECT_EQ(m.mode, 3);
  EXPECT_EQ(ReadGsensor2File(dir.File("missing")).mode, 0);
  EXPECT_FALSE(ReadGsensor2File(dir.File("missing")).outOfRange);
}

TEST(RecorderFiles, GsensorFileCases) {
  TempDir dir;
  // The defaults 2 and 4 differ from the mode passed in and from the starting level -1, so the
  // cases can tell "defaults used" from "left unchanged".
  WriteText(dir.File("Config.ini"), "[Default]\nGsensorCar_DfValue=2\nGsensorCarLevel_DfValue=4\n");
  CAppConfig config(dir.path(), dir.File("user"));
  const GsensorThresholds& set1 = GsensorThresholdSet(1);
  std::string bad = GsensorRecord(5, 1, set1), wrongMagic = bad, noMatch = bad;
  bad[16] ^= 1;
  wrongMagic[1] ^= 1;
  noMatch[4] = 1;  // X threshold 1: no level has it
  // With a matching check word the record gets as far as the search for a level, which is the step
  // this case is about.
  const std::uint32_t check = XorCheck(noMatch.data(), 20);
  std::memcpy(noMatch.data() + 16, &check, 4);
  struct Case {
    const char* name;
    std::string bytes;
    int modeIn;
    int mode, level;  // after the read (level starts at -1)
  };
  // Only a bad check replaces both values with the model's defaults. A wrong magic, a file one
  // byte short of 20, thresholds without a match and a mode outside the table leave the caller's
  // mode and level as they were.
  const Case cases[] = {
      {"level 5 of mode 1", GsensorRecord(5, 1, set1), 1, 1, 5},
      {"bad check: the model's defaults", bad, 1, 2, 4},
      {"wrong magic: unchanged", wrongMagic, 1, 1, -1},
      {"short: unchanged", GsensorRecord(5, 1, set1).substr(0, 19), 1, 1, -1},
      {"no level matches: unchanged", noMatch, 1, 1, -1},
      {"mode outside the table: unchanged", GsensorRecord(5, 1, set1), 9, 9, -1},
      {"Off", GsensorRecord(0, 3, set1), 3, 3, 0},
  };
  for (const auto& c : cases) {
    WriteText(dir.File("sensor.gse"), c.bytes);
    int mode = c.modeIn, level = -1;
    ReadGsensorFile(dir.File("sensor.gse"), &mode, &level, ReadModelDefaults(config), set1);
    EXPECT_EQ(mode, c.mode) << c.name;
    EXPECT_EQ(level, c.level) << c.name;
  }
}

TEST(RecorderFiles, CameraScriptIsScannedWithinItsBytes) {
  TempDir dir;
  struct Case {
    const char* name;
    std::string text;
    int index;
  };
  // The digits are looked up among the configured values, so 41 gives index 4. The number 3 is not
  // among them but is a valid index and is taken as such, while 99 is neither and gives the
  // fallback 2. Blanks between the parts may vary, even between "0x" and the digits.
  const Case cases[] = {
      {"a configured value", "carcam01\nw 0x14 0x21\n", 2},
      {"the last value", "carcam01\nw 0x14 0x41", 4},
      {"a number that is an index", "carcam01\nw 0x14 0x3\n", 3},
      {"neither", "carcam01\nw 0x14 0x99\n", 2},
      {"blanks as the pattern allows", "carcam01\r\n  w  0x14\t0x 11\n", 1},
      {"negative", "carcam01\nw 0x14 0x-1\n", 2},
      {"other text", "camera01\nw 0x14 0x31\n", 2},
      {"no number", "carcam01\nw 0x14 0x", 2},
      {"cut short", "carcam01\nw 0x1", 2},
      {"only digits past the 512 bytes read", "carcam01\nw 0x14 0x" + std::string(600, '9'), 2},
      {"empty", "", 2},
  };
  for (const auto& c : cases) {
    WriteText(dir.File("camera1.cfg2"), c.text);
    EXPECT_EQ(ReadCameraScript(dir.File("camera1.cfg2"), kCamera), c.index) << c.name;
  }
  EXPECT_EQ(ReadCameraScript(dir.File("missing.cfg2"), kCamera), 2);
}

TEST(RecorderFiles, AFailedWriteIsReportedAndKeepsTheFilesAsTheyWere) {
  TempDir dir;
  const std::string cs = CarSetFolder(dir.path());
  ASSERT_TRUE(EnsureCarSetFolder(dir.path()));
  // This writes both copies with known contents, so the later comparison can show that the second
  // was not touched.
  ASSERT_TRUE(WriteVideoConfigFile(cs + carset::kVideoConfig, 0, 15, 0));
  const std::string before = ReadText(cs + "video.vcf2");

  // The first copy cannot be replaced (a folder stands in its way): the second stays as it was.
  std::filesystem::remove(cs + carset::kVideoConfig);
  // A folder with the file's name makes replacing the first copy fail. The copies are written in
  // order and the writer stops at the first failure, so the second keeps the old record.
  std::filesystem::create_directory(cs + carset::kVideoConfig);
  std::string error;
  EXPECT_FALSE(WriteVideoConfigFile(cs + carset::kVideoConfig, 1, 30, 2, &error));
  EXPECT_NE(error.find("video.vcf"), std::string::npos) << error;
  EXPECT_EQ(ReadText(cs + "video.vcf2"), before);
  // "video.vcf" in this list is the folder made above.
  EXPECT_EQ(FilesIn(cs), (std::vector<std::string>{"video.vcf", "video.vcf2"})) << "no temporary file left";

  // The default set goes on past the failure and reports it.
  EXPECT_FALSE(WriteDefaultConfigFiles(dir.path(), kCamera, kCamera, GsensorThresholdSet(1), &error));
  EXPECT_NE(error.find("video.vcf"), std::string::npos) << error;
  // The daylight saving file is there although "video.vcf" failed: one blocked file does not keep
  // the others from being written, and the return value is still false.
  EXPECT_TRUE(std::filesystem::exists(cs + "User_DST.dst"));
  EXPECT_FALSE(WriteRecModeFile(dir.File("no-such-folder/rec_mode.cfg"), 1, &error));
}

TEST(RecorderFiles, DefaultSetForARestoredCard) {
  TempDir dir;
  ASSERT_TRUE(WriteDefaultConfigFiles(dir.path(), kCamera, {2, 12, 22, 32, 42}, GsensorThresholdSet(1)));
  const std::string cs = CarSetFolder(dir.path());
  // "User_DST.dst", "cardata.cdf" and "videonorm.vfg" have no second copy. Each camera has its own
  // script files, and only camera 1 has the "1A" pair.
  EXPECT_EQ(FilesIn(cs), (std::vector<std::string>{"User_DST.dst", "camera1.cfg", "camera1.cfg2", "camera1A.cfg",
                                                   "camera1A.cfg2", "camera2.cfg", "camera2.cfg2", "cardata.cdf",
                                                   "rearcam.rcf", "rearcam.rcf2", "recaudio.acf", "recaudio.acf2",
                                                   "sensor.gse", "sensor.gse2", "sensor2.gse", "sensor2.gse2",
                                                   "video.vcf", "video.vcf2", "videonorm.vfg"}));
  // The two cameras get different value lists so that a mix-up would show. The default is index 0,
  // which is 2 in the second list.
  EXPECT_EQ(ReadText(cs + "camera2.cfg"), "carcam01\nw 0x14 0x2\n");
  EXPECT_EQ(ReadText(cs + "sensor.gse"), GsensorRecord(0, 0, GsensorThresholdSet(1)));
  EXPECT_EQ(ReadText(cs + "cardata.cdf"), CarDataRecord({}));
  EXPECT_EQ(ReadText(cs + "video.vcf"), VideoConfigRecord(0, 0, 0));
  EXPECT_FALSE(ReadVideoNormFile(cs + carset::kVideoNorm)) << "NTSC";
  ASSERT_TRUE(CreateMarkerFile(cs + carset::kCorrectG));
  EXPECT_EQ(std::filesystem::file_size(cs + carset::kCorrectG), 0u);
}
