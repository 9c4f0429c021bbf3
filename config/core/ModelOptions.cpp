/*
 * Turns a model's default numbers into the option lists to offer and picks the G-sensor threshold
 * table. SelectModelOptionTables copies the chosen lists into a struct the caller owns, and
 * FrameRateList then picks one of its two rate lists by video format. The remaining lists do not
 * depend on the model; they are built on first use and handed out by reference. An unknown set
 * number falls back to a default list or table instead of failing.
 */
#include "config/core/ModelOptions.h"

#include <algorithm>
#include <cstdio>


namespace {

const OptionList kFormatsSet1{"720P", "D1"};
const OptionList kFormatsOther{"D1", "CIF"};
const OptionList kFrontRates2{"5", "10", "15", "20", "30"};
const OptionList kFrontRates3{"5", "10", "15"};
const OptionList kFrontRates4{"10", "15", "25(PAL) / 30(NTSC)"};
const OptionList kFrontRates5{"5", "10", "15", "20", "25(PAL) / 30(NTSC)"};
const OptionList kFrontRatesOther{"15", "30"};
const OptionList kRearRates1{"5", "10", "15"};
const OptionList kRearRatesOther{"5", "10", "15", "20", "25", "30"};
// The position is the mode number and so the row of the threshold table: "Truck" is mode 1 here
// but mode 0 in kModes3. Reordering a list changes what a stored mode means.
const OptionList kModes1{"Car", "Truck"};
const OptionList kModes3{"Truck", "Motorcycle", "Special"};
const OptionList kModesOther{"Car", "Truck", "Motorcycle", "Alarm"};

const OptionList& FrontRates(int set) {
  switch (set) {
    case 2:
      return kFrontRates2;
    case 3:
      return kFrontRates3;
    case 4:
      return kFrontRates4;
    case 5:
      return kFrontRates5;
    default:
      return kFrontRatesOther;
  }
}

const OptionList& Modes(int set) {
  if (set == 1) return kModes1;
  if (set == 3) return kModes3;
  return kModesOther;
}

// kNeverPowerOffParkMode serves as both the number of half-hour entries and the index of the entry
// after them. Index 3 gives 3 / 2 = 1 and 3 % 2 * 30 = 30, so "01:30"; index 48 gives "24:00".
OptionList MakeParkModes() {
  OptionList list;
  for (int i = 0; i < kNeverPowerOffParkMode; ++i) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", i / 2, i % 2 * 30);
    list.push_back(text);
  }
  list.push_back("Never Power off");
  return list;
}

// Indexed [mode][level - 1], each row X, Y, Z; 230 is about 0.9 g.
constexpr GsensorThresholds kSet1{{
    {{{230, 230, 307}, {256, 256, 358}, {307, 307, 410}, {358, 358, 461}, {410, 410, 486}}},
    {{{77, 77, 128}, {102, 102, 154}, {128, 128, 179}, {154, 154, 230}, {179, 179, 256}}},
    {{{77, 77, 128}, {102, 102, 154}, {128, 128, 179}, {154, 154, 230}, {179, 179, 256}}},
    {{{26, 26, 26}, {51, 51, 51}, {77, 77, 77}, {128, 128, 128}, {154, 154, 154}}},
}};
// The rows of the last mode differ in Z alone. ReadGsensorFile finds a level by comparing whole
// rows, so the rows of one mode must stay distinct.
constexpr GsensorThresholds kSet2{{
    {{{154, 128, 1020}, {179, 128, 1021}, {179, 154, 1022}, {205, 154, 1023}, {205, 179, 1024}}},
    {{{128, 128, 1020}, {154, 154, 1021}, {179, 179, 1022}, {205, 205, 1023}, {230, 230, 1024}}},
    {{{179, 154, 1020}, {205, 154, 1021}, {205, 179, 1022}, {230, 179, 1023}, {256, 205, 1024}}},
    {{{1024, 1024, 1020}, {1024, 1024, 1021}, {1024, 1024, 1022}, {1024, 1024, 1023}, {1024, 1024, 1024}}},
}};

}  // namespace

ModelOptionTables SelectModelOptionTables(const ModelDefaults& defaults) {
  ModelOptionTables t;
  t.videoFormats = defaults.videoFormatDfSet == 1 ? kFormatsSet1 : kFormatsOther;
  t.frameRatesFirstFormat = FrontRates(defaults.videoFrameRateFrontDfSet);
  t.frameRatesOtherFormats = defaults.videoFrameRateRearDfSet == 1 ? kRearRates1 : kRearRatesOther;
  t.gsensorModes = Modes(defaults.carModeDfSet);
  return t;
}

// The result refers into `tables`, which must outlive it.
const OptionList& FrameRateList(const ModelOptionTables& tables, int videoFormat) {
  return videoFormat == 0 ? tables.frameRatesFirstFormat : tables.frameRatesOtherFormats;
}

const OptionList& VideoQualityList() {
  static const OptionList list{"High", "Normal", "Low"};
  return list;
}
const OptionList& GsensorLevelList() {
  static const OptionList list{"Off", "Heavy", "High", "Normal", "Low", "Light"};
  return list;
}
const OptionList& CameraSensitivityList() {
  static const OptionList list{"Light", "Low", "Normal", "High", "Heavy"};
  return list;
}
const OptionList& ParkModeList() {
  static const OptionList list = MakeParkModes();
  return list;
}
const OptionList& ParkFrameRateList(int videoFormat) {
  static const OptionList first{"3", "5", "10", "15"};
  static const OptionList other{"3", "5", "10", "15", "20", "25", "30"};
  return videoFormat == 0 ? first : other;
}
const OptionList& RecordAfterParkList() {
  static const OptionList list{"Off", "5 Minutes", "10 Minutes", "15 Minutes", "20 Minutes"};
  return list;
}
const OptionList& PlaybackDigitList() {
  static const OptionList list{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  return list;
}
const OptionList& UiModeList() {
  static const OptionList list{"1920*1080", "1440*800", "1024*576"};
  return list;
}

int LeadingNumber(std::string_view text) {
  long long v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    // The cap keeps v * 10 from overflowing on a long run of digits; the return then lowers it to
    // the largest int.
    v = std::min(v * 10 + (c - '0'), 1LL << 31);
  }
  return int(std::min<long long>(v, 0x7FFFFFFF));
}

// Rate 30 is index 4 in kFrontRates2 but gives -1 in kFrontRates4, whose last entry counts as 25.
int FindFrameRateEntry(const OptionList& list, std::uint32_t framesPerSecond) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (std::uint32_t(LeadingNumber(list[i])) == framesPerSecond) return int(i);
  return -1;
}

const GsensorThresholds& GsensorThresholdSet(int set) { return set == 2 ? kSet2 : kSet1; }

const GsensorThresholds& GetGsensorThresholdTable(const ModelDefaults& defaults) {
  // Initialized once per process, so `defaults` is ignored from the second call on.
  static const GsensorThresholds& table = GsensorThresholdSet(defaults.gsensorParameterArrayDfSet);
  return table;
}
