#pragma once
// The recorder model's defaults that the option lists and the card's files
// depend on, as plain numbers. The player reads them from its settings (the
// "Default" section of "Config.ini") and hands them down; the formats never
// read the settings themselves.

struct ModelDefaults {
  int videoFormatDfSet = 0;
  int videoFrameRateFrontDfSet = 0;
  int videoFrameRateRearDfSet = 0;
  int carModeDfSet = 0;
  int gsensorParameterArrayDfSet = 0;
  int gsensorCarDfValue = 0;       // the G-sensor mode of a file with a bad check
  int gsensorCarLevelDfValue = 0;  // and its level
};
