#pragma once
// What differs between recorder models (the "Default" section of
// "Config.ini") and the fixed option lists of the configuration dialog. A
// list entry's index is what the card stores, except for frame rates, stored
// as the number the entry's text begins with.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/core/ModelDefaults.h"

using OptionList = std::vector<std::string>;

// The four lists a model chooses, read anew from "Config.ini" each time.
struct ModelOptionTables {
  OptionList videoFormats;
  OptionList frameRatesFirstFormat;   // while video format 0 is chosen
  OptionList frameRatesOtherFormats;  // while any other is chosen
  OptionList gsensorModes;            // the index is the G-sensor mode
};
ModelOptionTables SelectModelOptionTables(const ModelDefaults& defaults);
// The frame-rate list for a video format index.
const OptionList& FrameRateList(const ModelOptionTables& tables, int videoFormat);

const OptionList& VideoQualityList();                  // "High", "Normal", "Low"
const OptionList& GsensorLevelList();                  // "Off", then levels 1..5 "Heavy" .. "Light"
const OptionList& CameraSensitivityList();             // "Light" .. "Heavy": index 0..4
const OptionList& ParkModeList();                      // "00:00" .. "24:00" in 30 minutes, then "Never Power off"
const OptionList& ParkFrameRateList(int videoFormat);  // four entries for format 0, seven otherwise
const OptionList& RecordAfterParkList();
const OptionList& PlaybackDigitList();  // "0" .. "9"
const OptionList& UiModeList();         // "1920*1080", "1440*800", "1024*576"

constexpr int kNeverPowerOffParkMode = 49;

// The decimal number a text begins with ("25(PAL) / 30(NTSC)" gives 25); 0 when none.
int LeadingNumber(std::string_view text);
// The first entry whose leading number equals the frame rate, or -1.
int FindFrameRateEntry(const OptionList& list, std::uint32_t framesPerSecond);

// G-sensor thresholds X, Y, Z in 1/256 g, by mode 0..3 and level 1..5.
using GsensorThresholds = std::array<std::array<std::array<std::uint16_t, 3>, 5>, 4>;
constexpr int kGsensorModes = 4;
constexpr int kGsensorLevels = 5;
// Set 1 or 2; any other number gives set 1.
const GsensorThresholds& GsensorThresholdSet(int set);
// The set named by "GsensorParameterArray_DfSet", read on the first call
// only: a change takes effect at the next start.
const GsensorThresholds& GetGsensorThresholdTable(const ModelDefaults& defaults);
