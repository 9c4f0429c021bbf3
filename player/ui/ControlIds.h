#pragma once
// The identifiers of the main window's controls and commands.

#include "player/core/SliderKind.h"

enum MainControlId {
  kIdCalendar = 1000,
  kIdRecordList = 1005,
  kIdSettingsList = 1006,
  kIdPrevFile = 1020,
  kIdPrevFrame = 1021,
  kIdBackwardPlay = 1022,
  kIdPause = 1023,
  kIdStop = 1024,
  kIdPlay = 1025,
  kIdNextFrame = 1026,
  kIdNextFile = 1027,
  kIdMini = 1028,
  kIdClose = 1029,
  kIdBackup = 1030,
  kIdConfiguration = 1031,
  kIdMap = 1032,
  kIdPlayback = 1033,
  kIdFormat = 1034,
  kIdWifiSetting = 1035,
  kIdSlower = 1040,
  kIdFaster = 1041,
  kIdPositionSlider = 1045,
  kIdVolumeSkinSlider = 1046,
  kIdSpeedSlider = 1047,
  kIdDitMap = 1048,
  kIdGsensorPanel = 1049,
  kIdPlaybackHidden = 1050,
  kIdSnapShot = 1099,
  kIdSpeedReadout = 1140,
  kIdVolumeMin = 1225,
  kIdVolumeMax = 1226,
  kIdVolumePercentSlider = 246,
  kIdMarkIn = 1401,
  kIdMarkOut = 1412,
  kIdHourGrid1 = 1501,
  kIdHourGrid2 = 1502,
  kIdMinuteGrid1 = 1503,
  kIdMinuteGrid2 = 1504,
  kIdIoButton = 1539,
  kIdLayout4 = 1553,
  kIdLayout8 = 1554,
  kIdReplay = 1564,
  kIdMarkBar = 1575,
  kIdVolumeSlider = 1601,
  kIdMarkSave = 1790,
};


// Steps of the volume index shared by the Min/Max buttons and slider 1601.
inline constexpr int kVolumeSteps = 27;
