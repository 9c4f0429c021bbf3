#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "config/core/DefaultCardConfig.h"
#include "config/core/ModelOptions.h"
#include "config/core/RecorderFiles.h"
#include "config/core/TimeZones.h"
#include "engine/storage/ByteOrder.h"
#include "platform/AtomicFile.h"
#include "player/core/ConfigKeys.h"
#include "player/ui/ConfigDlg.h"
#include "tests/config/CardToolFixture.h"

namespace {

// A card set to D1 at 30 frames a second, park rate 5, zone +08:00, plate AB123.
CardSettingsBlock StartSettings() {
  CardSettingsBlock b{};
  InitCardSettings(&b, 0);
  b.sub.frontFrameRate = 30;
  b.sub.parkFrameRate = 5;
  b.sub.parkMode = 2;
  SetCardZone(&b, 14);
  EncodeCarPlate(&b, "AB123", false, -1);
  (void)SetFieldText(b.userName[0], "admin");
  return b;
}

QComboBox* ComboOf(CConfigDlg& d, int id) { return qobject_cast<QComboBox*>(d.Control(id)); }
QLineEdit* EditOf(CConfigDlg& d, int id) { return qobject_cast<QLineEdit*>(d.Control(id)); }

class ConfigDlgTest : public CardToolTest {
 protected:
  void SetUp() override {
    CardToolTest::SetUp();
    if (IsSkipped()) return;
    OpenCard(StartSettings());
    PutCardFile(carset::kVideoNorm, VideoNormRecord(false));
  }
};

}  // namespace

// The dialog shows the card's sector and files, and Save writes every file
// of "car_set" and the sector with exactly the bytes the recorder reads;
// memory, the window's zone and "Config.ini" follow.
TEST_F(ConfigDlgTest, SaveWritesTheEditedSettingsToTheFilesAndTheSector) {
  CConfigDlg d(dlg.get());
  d.OnInitDialog();
  ASSERT_TRUE(d.Logic().CardPresent());
  EXPECT_EQ(ComboOf(d, 1089)->currentText(), "30");
  EXPECT_EQ(ComboOf(d, 1298)->currentText(), "5");
  EXPECT_EQ(ComboOf(d, 1295)->currentIndex(), 2);
  EXPECT_EQ(ComboOf(d, 1093)->currentIndex(), 14);
  EXPECT_EQ(EditOf(d, 1120)->text(), "AB123");
  EXPECT_EQ(EditOf(d, 1092)->text(), "admin");
  EXPECT_EQ(EditOf(d, 1094)->echoMode(), QLineEdit::Password);
  EXPECT_FALSE(d.Logic().Form().pal);

  ComboOf(d, 1077)->setCurrentIndex(1);
  ComboOf(d, 1089)->setCurrentIndex(0);  // 15
  ComboOf(d, 1298)->setCurrentIndex(2);  // 10
  ComboOf(d, 1295)->setCurrentIndex(4);
  ComboOf(d, 1093)->setCurrentIndex(2);  // +01:00
  ComboOf(d, 1218)->setCurrentIndex(1);
  ComboOf(d, 1095)->setCurrentIndex(3);
  EditOf(d, 1120)->setText("XY9");
  EditOf(d, 1099)->setText("guest");
  EditOf(d, 1101)->setText("pw2");
  qobject_cast<QRadioButton*>(d.Control(1125))->setChecked(true);
  d.OnBnClickedSave();
  ASSERT_EQ(d.result(), QDialog::Accepted) << responder->notices.join("|").toStdString();

  CardSettingsBlock expected = StartSettings();
  SetCardZone(&expected, 2);
  expected.sub.frontFrameRate = 15;
  expected.sub.videoQuality = 1;
  expected.sub.parkFrameRate = 10;
  expected.sub.parkMode = 4;
  expected.sub.fixedWord = 1;
  std::memset(expected.sub.carPlate, 0, sizeof expected.sub.carPlate);
  EncodeCarPlate(&expected, "XY9", false, -1);
  (void)SetFieldText(expected.userName[1], "guest");
  (void)SetFieldText(expected.password[1], "pw2");
  expected.speedUnit = 1;

  CStoReader disk;
  ASSERT_TRUE(disk.OpenFile(image, CStoReader::kRead));
  CardSettingsBlock onCard{};
  ASSERT_TRUE(LoadCardSettings(disk, &onCard));
  expected.magic = onCard.magic;
  expected.sub.magic = onCard.sub.magic;
  expected.sub.check = onCard.sub.check;
  expected.cardId = onCard.cardId;
  expected.check = onCard.check;
  EXPECT_EQ(std::memcmp(&onCard, &expected, sizeof expected), 0);
  EXPECT_EQ(std::memcmp(&S().cardSettings, &onCard, sizeof onCard), 0);

  const auto& thresholds = GsensorThresholdSet(1);
  const std::string camera = CameraScript(21);  // the default middle step of both cameras
  const struct {
    const char* name;
    std::string bytes;
  } files[] = {
      {"videonorm.vfg", VideoNormRecord(false)},
      {"rec_mode.cfg", RecModeRecord(1)},
      {"sensor.gse", GsensorRecord(3, 1, thresholds)},
      {"sensor.gse2", GsensorRecord(3, 1, thresholds)},
      {"sensor2.gse", Gsensor2Record(3, 1)},
      {"sensor2.gse2", Gsensor2Record(3, 1)},
      {"tovrinsetting.cbs", SettingsFileRecord(expected)},
      {"tovrinsetting.cbs2", SettingsFileRecord(expected)},
      {"camera1.cfg", camera},
      {"camera1.cfg2", camera},
      {"camera1A.cfg", camera},
      {"camera1A.cfg2", camera},
      {"camera2.cfg", camera},
      {"camera2.cfg2", camera},
      {"video.vcf", VideoConfigRecord(0, 15, 1)},
      {"video.vcf2", VideoConfigRecord(0, 15, 1)},
      {"rearcam.rcf", RearCamRecord(false)},
      {"rearcam.rcf2", RearCamRecord(false)},
      {"cardata.cdf", CarDataRecord({true, false, "XY9", ""})},
      {"recaudio.acf", RecAudioRecord(true)},
      {"recaudio.acf2", RecAudioRecord(true)},
      {"User_DST.dst", DstRecord(false)},
  };
  for (const auto& f : files) EXPECT_EQ(CardFile(f.name), f.bytes) << f.name;
  EXPECT_FALSE(CardFile("cartime.cts")) << "written only with Time Setting";
  EXPECT_EQ(CardListing().find(".tmp"), std::string::npos) << CardListing();

  EXPECT_EQ(g_appConfig.Get(cfg::kTimeZone), 2);
  EXPECT_EQ(S().timeOffset, 3600);
  EXPECT_EQ(d.Logic().SpeedUnit(), 1);
}

// A Save the card cannot take is refused before anything is written: the
// card image, its files, the settings in memory and "Config.ini" stay as
// they were, and the dialog stays open with the reason.
TEST_F(ConfigDlgTest, ARefusedSaveChangesNothing) {
  const struct {
    const char* name;
    std::function<void(CConfigDlg&)> edit;
    const char* message;
    int parkRate;  // where the park frame-rate list moves, -1: unchanged
  } cases[] = {
      {"park frame rate above the frame rate",
       [](CConfigDlg& d) {
         ComboOf(d, 1090)->setCurrentIndex(1);  // CIF: 5 .. 30
         ComboOf(d, 1089)->setCurrentIndex(0);  // 5
         ComboOf(d, 1298)->setCurrentIndex(4);  // 20
         ComboOf(d, 1093)->setCurrentIndex(3);  // a zone change is not kept either
       },
       "Parking video frame rate than video frame rate", 1},
      {"a user name with a blank",
       [](CConfigDlg& d) {
         EditOf(d, 1092)->setText("ad min");
         ComboOf(d, 1093)->setCurrentIndex(3);
       },
       "Please enter Half-size characters for setting user name and password.", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CConfigDlg d(dlg.get());
    d.OnInitDialog();
    const CardSettingsBlock memory = S().cardSettings;
    const TimeSeconds offset = S().timeOffset;
    const std::uint64_t card = Digest(image), ini = Digest(ConfigIni());
    const int parkBefore = ComboOf(d, 1298)->currentIndex();
    responder->notices.clear();
    c.edit(d);
    d.OnBnClickedSave();
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_EQ(responder->notices, QStringList{c.message});
    EXPECT_EQ(ComboOf(d, 1298)->currentIndex(), c.parkRate < 0 ? parkBefore : c.parkRate);
    EXPECT_EQ(Digest(image), card);
    EXPECT_EQ(Digest(ConfigIni()), ini);
    EXPECT_EQ(std::memcmp(&S().cardSettings, &memory, sizeof memory), 0);
    EXPECT_EQ(S().timeOffset, offset);
  }
}

// Cancel after edits writes nothing anywhere.
TEST_F(ConfigDlgTest, CancelWritesNothing) {
  CConfigDlg d(dlg.get());
  d.OnInitDialog();
  const std::uint64_t card = Digest(image), ini = Digest(ConfigIni());
  const CardSettingsBlock memory = S().cardSettings;
  ComboOf(d, 1093)->setCurrentIndex(5);
  EditOf(d, 1120)->setText("ZZ1");
  qobject_cast<QPushButton*>(d.Control(2))->click();
  EXPECT_EQ(d.result(), QDialog::Rejected);
  EXPECT_EQ(Digest(image), card);
  EXPECT_EQ(Digest(ConfigIni()), ini);
  EXPECT_EQ(std::memcmp(&S().cardSettings, &memory, sizeof memory), 0);
}

// A mounted partition is written through its mount point (never behind the
// kernel's back), a card without a FAT partition gets its settings sector
// alone. A disk that cannot take everything gets nothing: a file that
// cannot be written is reported and keeps the sector, and a disk without
// the recorder's layout gets no files; memory and "Config.ini" stay as they were.
TEST_F(CardToolTest, TheFilesGoWhereTheCardKeepsThemOrNowhere) {
  const std::string mnt = dir.File("mnt");
  ASSERT_EQ(RunProgram({"mkdir", "-p", mnt}).exitCode, 0);
  enum class Where { kMountPoint, kNowhere, kUnwritable, kNotACard };
  const struct {
    const char* name;
    CardLayout layout;
    Where where;
    const char* message;  // the refusal's first line
  } cases[] = {
      {"mounted partition", {true, mnt}, Where::kMountPoint, nullptr},
      {"card without a FAT partition", {false, ""}, Where::kNowhere, nullptr},
      {"car_set is not a folder", {true, mnt}, Where::kUnwritable, "Cannot write the configuration files to the card."},
      {"a disk without the recorder's layout", {true, "", false}, Where::kNotACard, "Save Disck Configuration Failed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(RunProgram({"rm", "-rf", mnt + "/car_set"}).exitCode, 0);
    if (c.where == Where::kUnwritable) WriteFile(mnt + "/car_set", "a file");
    OpenCard(StartSettings(), c.layout);
    CConfigDlg d(dlg.get());
    d.OnInitDialog();
    EXPECT_EQ(d.Logic().CardHasFiles(), c.where != Where::kNowhere);
    const std::uint64_t card = Digest(image), ini = Digest(ConfigIni());
    const CardSettingsBlock memory = S().cardSettings;
    responder->notices.clear();
    ComboOf(d, 1089)->setCurrentIndex(0);  // 15
    ComboOf(d, 1093)->setCurrentIndex(2);
    d.OnBnClickedSave();

    if (c.message) {
      EXPECT_NE(d.result(), QDialog::Accepted);
      ASSERT_EQ(responder->notices.size(), 1);
      EXPECT_TRUE(responder->notices[0].startsWith(QString(c.message) + "\n")) << responder->notices[0].toStdString();
      EXPECT_EQ(Digest(image), card);
      EXPECT_EQ(Digest(ConfigIni()), ini);
      EXPECT_EQ(std::memcmp(&S().cardSettings, &memory, sizeof memory), 0);
      continue;
    }
    EXPECT_EQ(d.result(), QDialog::Accepted);
    CStoReader disk;
    ASSERT_TRUE(disk.OpenFile(image, CStoReader::kRead));
    CardSettingsBlock onCard{};
    ASSERT_TRUE(LoadCardSettings(disk, &onCard));
    EXPECT_EQ(onCard.sub.frontFrameRate, 15u);
    const bool mounted = c.where == Where::kMountPoint;
    std::string onMount;
    EXPECT_EQ(ReadWholeFile(mnt + "/car_set/video.vcf", &onMount, 1 << 10) == FileRead::kOk, mounted);
    if (mounted) {
      EXPECT_EQ(onMount, VideoConfigRecord(0, 15, 0));
      EXPECT_FALSE(CardFile("video.vcf")) << "nothing written into a mounted partition's disk";
    }
  }
}

// A G-sensor file with a bad check word falls back on the model's defaults;
// defaults the lists do not hold show no level, and Save then leaves the
// G-sensor files alone instead of writing a level that does not exist.
TEST_F(ConfigDlgTest, ModelDefaultsOutsideTheListsAreNotUsed) {
  ASSERT_TRUE(g_appConfig.WriteInt("Default", "GsensorCar_DfValue", 7));
  ASSERT_TRUE(g_appConfig.WriteInt("Default", "GsensorCarLevel_DfValue", 9));
  std::string damaged = GsensorRecord(3, 1, GsensorThresholdSet(1));
  damaged.back() ^= 0x01;
  PutCardFile(carset::kSensor, damaged);
  CConfigDlg d(dlg.get());
  d.OnInitDialog();
  EXPECT_EQ(d.Logic().Form().gsensorMode, 0);
  EXPECT_EQ(d.Logic().Form().gsensorLevel, kNoSelection);
  EXPECT_EQ(ComboOf(d, 1095)->currentIndex(), -1);
  d.OnBnClickedSave();
  ASSERT_EQ(d.result(), QDialog::Accepted) << responder->notices.join("|").toStdString();
  EXPECT_EQ(CardFile(carset::kSensor), damaged);
  EXPECT_FALSE(CardFile(carset::kSensor2));
}

// A restored card gets the default file set (no recording mode, settings
// file or clock file) and a sector of defaults that reads back with the
// card's own id.
TEST_F(ConfigDlgTest, ARestoredCardGetsTheDefaultFilesAndSector) {
  const CameraValues camera{1, 11, 21, 31, 41};
  CardSettingsBlock current{};
  std::string error;
  ASSERT_TRUE(WriteDefaultCardConfig(S().cardDisk, camera, camera, GsensorThresholdSet(1), &current, &error)) << error;
  const struct {
    const char* name;
    std::optional<std::string> bytes;
  } files[] = {
      {"sensor.gse", GsensorRecord(0, 0, GsensorThresholdSet(1))},
      {"sensor2.gse2", Gsensor2Record(0, 0)},
      {"camera1A.cfg", CameraScript(1)},
      {"camera2.cfg2", CameraScript(1)},
      {"video.vcf2", VideoConfigRecord(0, 0, 0)},
      {"rearcam.rcf", RearCamRecord(false)},
      {"cardata.cdf", CarDataRecord({})},
      {"recaudio.acf2", RecAudioRecord(false)},
      {"videonorm.vfg", VideoNormRecord(false)},
      {"User_DST.dst", DstRecord(false)},
      {"rec_mode.cfg", std::nullopt},
      {"tovrinsetting.cbs", std::nullopt},
      {"cartime.cts", std::nullopt},
  };
  for (const auto& f : files) EXPECT_EQ(CardFile(f.name), f.bytes) << f.name;

  CStoReader disk;
  ASSERT_TRUE(disk.OpenFile(image, CStoReader::kRead));
  CardSettingsBlock onCard{};
  EXPECT_FALSE(LoadCardSettings(disk, &onCard)) << "card id 0 is not the header's";
  EXPECT_EQ(current.cardId, CardFixture{}.cardId);
  EXPECT_EQ(current.sub.frontFrameRate, 15u);
  EXPECT_EQ(FieldText(current.userName[0]), "");
}

// The entry "25(PAL) / 30(NTSC)" keeps 25 in the settings file and gives
// the recorder's video settings and the sector 30; with Time Setting the
// clock file holds the picked time in the card's zone turned back to UTC.
TEST_F(ConfigDlgTest, FrameRateAndClockFilesTakeTheRecordersForms) {
  ScopedTimeZone utc("UTC0");
  ASSERT_TRUE(g_appConfig.WriteInt("Default", "VideoFrameRateFront_DfSet", 4));
  CConfigDlg d(dlg.get());
  d.OnInitDialog();
  // The card's 30 is no entry of this list: the refill's last entry stays.
  EXPECT_EQ(ComboOf(d, 1089)->currentText(), "25(PAL) / 30(NTSC)");
  qobject_cast<QCheckBox*>(d.Control(1015))->setChecked(true);
  qobject_cast<QDateTimeEdit*>(d.Control(1146))->setDateTime(QDateTime(QDate(2026, 5, 1), QTime(12, 0, 0)));
  d.OnBnClickedSave();
  ASSERT_EQ(d.result(), QDialog::Accepted) << responder->notices.join("|").toStdString();

  const std::optional<std::string> settings = CardFile(carset::kSettings);
  ASSERT_TRUE(settings && settings->size() == kSettingsFileBytes);
  EXPECT_EQ(LoadLE32(settings->data() + 8), 25u);
  EXPECT_EQ(CardFile(carset::kVideoConfig), VideoConfigRecord(0, 30, 0));
  EXPECT_EQ(S().cardSettings.sub.frontFrameRate, 30u);
  // Zone +08:00 (row 14, as the card holds it): 12:00 there is 04:00 UTC.
  const std::optional<std::string> clock = CardFile(carset::kCarTime);
  ASSERT_TRUE(clock && clock->size() == 20);
  EXPECT_EQ(clock->substr(10, 6), std::string({char(126), char(4), char(1), char(4), char(0), char(0)}));
  EXPECT_EQ(CardFile(std::string(carset::kCarTime) + "2"), clock);
}
