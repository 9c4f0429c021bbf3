/*
 * Checks how the [Default] section of Config.ini picks the option lists, how the text of a list
 * entry becomes a number, and how the G-sensor threshold set is chosen. The tests that need an ini
 * file write it into a new temporary folder, build a CAppConfig on that folder and hand the result
 * of ReadModelDefaults to the selecting function. The threshold choice is kept for the whole
 * process, so the last test relies on no earlier call of GetGsensorThresholdTable having settled
 * on another set.
 */
#include <gtest/gtest.h>

#include "config/core/ModelOptions.h"
#include "player/core/AppConfig.h"
#include "tests/settings/FileText.h"
#include "tests/support/TempDir.h"

TEST(ModelOptions, TheDefaultSectionChoosesTheModelLists) {
  using L = OptionList;
  struct Case {
    const char* ini;
    L formats, first, other, modes;
  };
  // The front key decides the list for the first format and the rear key the list for the others:
  // Front=2 gives the five rates up to 30, Rear=1 the three up to 15. The section name is matched
  // without regard to case, and CarMode 9 or VideoFormat 2 gives the same list as a key that is
  // not set.
  const Case cases[] = {
      {"", {"D1", "CIF"}, {"15", "30"}, {"5", "10", "15", "20", "25", "30"}, {"Car", "Truck", "Motorcycle", "Alarm"}},
      {"[Default]\nVideoFormat_DfSet=1\nVideoFrameRateFront_DfSet=2\nVideoFrameRateRear_DfSet=1\nCarMode_DfSet=1\n",
       {"720P", "D1"}, {"5", "10", "15", "20", "30"}, {"5", "10", "15"}, {"Car", "Truck"}},
      {"[default]\nVideoFrameRateFront_DfSet=3\nCarMode_DfSet=3\n",
       {"D1", "CIF"}, {"5", "10", "15"}, {"5", "10", "15", "20", "25", "30"}, {"Truck", "Motorcycle", "Special"}},
      {"[Default]\nVideoFrameRateFront_DfSet=4\nCarMode_DfSet=9\n",
       {"D1", "CIF"}, {"10", "15", "25(PAL) / 30(NTSC)"}, {"5", "10", "15", "20", "25", "30"},
       {"Car", "Truck", "Motorcycle", "Alarm"}},
      {"[Default]\nVideoFrameRateFront_DfSet=5\nVideoFormat_DfSet=2\n",
       {"D1", "CIF"}, {"5", "10", "15", "20", "25(PAL) / 30(NTSC)"}, {"5", "10", "15", "20", "25", "30"},
       {"Car", "Truck", "Motorcycle", "Alarm"}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    WriteText(dir.File("Config.ini"), c.ini);
    CAppConfig config(dir.path(), dir.File("user"));
    const ModelOptionTables t = SelectModelOptionTables(ReadModelDefaults(config));
    EXPECT_EQ(t.videoFormats, c.formats) << c.ini;
    EXPECT_EQ(t.frameRatesFirstFormat, c.first) << c.ini;
    EXPECT_EQ(t.frameRatesOtherFormats, c.other) << c.ini;
    EXPECT_EQ(t.gsensorModes, c.modes) << c.ini;
    // The addresses are compared because FrameRateList returns a reference into the tables passed
    // in, so those tables must outlive its result.
    EXPECT_EQ(&FrameRateList(t, 0), &t.frameRatesFirstFormat);
    EXPECT_EQ(&FrameRateList(t, 1), &t.frameRatesOtherFormats);
  }
}

TEST(ModelOptions, FrameRatesAreStoredAsTheNumberTheirEntryBeginsWith) {
  const OptionList set4{"10", "15", "25(PAL) / 30(NTSC)"};
  // Reading stops at the first character that is not a digit, so "25(PAL) / 30(NTSC)" counts as
  // 25. Text without leading digits gives 0, and a number too large for an int is held at its
  // maximum.
  EXPECT_EQ(LeadingNumber("25(PAL) / 30(NTSC)"), 25);
  EXPECT_EQ(LeadingNumber("Never"), 0);
  EXPECT_EQ(LeadingNumber("99999999999999"), 0x7FFFFFFF);
  EXPECT_EQ(FindFrameRateEntry(set4, 25), 2);
  EXPECT_EQ(FindFrameRateEntry(set4, 30), -1) << "30 from the sector alone matches no entry";
  EXPECT_EQ(FindFrameRateEntry(set4, 10), 0);
  EXPECT_EQ(ParkFrameRateList(0).size(), 4u);
  EXPECT_EQ(ParkFrameRateList(1).back(), "30");
  const OptionList& park = ParkModeList();
  // Checked with ASSERT, since the lines below index up to 48 and would read past the end of a
  // shorter list.
  ASSERT_EQ(park.size(), 50u);
  // Entry n stands for n half hours: 47 is 23:30 and 48 is 24:00.
  EXPECT_EQ(park[1], "00:30");
  EXPECT_EQ(park[47], "23:30");
  EXPECT_EQ(park[48], "24:00");
  EXPECT_EQ(park[kNeverPowerOffParkMode], "Never Power off");
  EXPECT_EQ(GsensorLevelList()[3], "Normal");
  EXPECT_EQ(CameraSensitivityList()[0], "Light");
  EXPECT_EQ(UiModeList()[2], "1024*576");
}

TEST(ModelOptions, ThresholdSetIsReadOnceAndUnknownSetsGiveSetOne) {
  EXPECT_EQ(GsensorThresholdSet(1)[1][2], (std::array<std::uint16_t, 3>{128, 128, 179}));
  EXPECT_EQ(GsensorThresholdSet(2)[3][4], (std::array<std::uint16_t, 3>{1024, 1024, 1024}));
  EXPECT_EQ(&GsensorThresholdSet(7), &GsensorThresholdSet(1));
  TempDir dir;
  WriteText(dir.File("Config.ini"), "[Default]\nGsensorParameterArray_DfSet=2\n");
  CAppConfig config(dir.path(), dir.File("user"));
  // This first call settles the table on set 2. After the ini changes to 1, the second call still
  // returns the address of set 2.
  EXPECT_EQ(&GetGsensorThresholdTable(ReadModelDefaults(config)), &GsensorThresholdSet(2));
  WriteText(dir.File("Config.ini"), "[Default]\nGsensorParameterArray_DfSet=1\n");
  EXPECT_EQ(&GetGsensorThresholdTable(ReadModelDefaults(config)), &GsensorThresholdSet(2)) << "a change waits for the next start";
}
