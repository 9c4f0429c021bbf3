#pragma once
// Every "Config.ini" key the program reads or writes, once, with the default
// its readers pass. Readers use these rather than spelling keys themselves.

#include <array>
#include <string>

#include "engine/storage/CardLayout.h"

class CAppConfig;

namespace cfg {

struct IntKey {
  const char* section;
  const char* key;
  int def;
};
struct TextKey {
  const char* section;
  const char* key;
  const char* def;  // nullptr: the default is worked out at run time (see CAppConfig)
};

inline constexpr char kConfig[] = "Config";
inline constexpr char kDefault[] = "Default";

// Section "Config".
inline constexpr IntKey kUiMode{kConfig, "UIMode", 0};
inline constexpr TextKey kLanguageFile{kConfig, "Language File", ""};
inline constexpr IntKey kShowOsdTime{kConfig, "ShowOSDTime", 0};
inline constexpr IntKey kShowEdr{kConfig, "ShowEDR", 1};
inline constexpr TextKey kShowEdrFontName{kConfig, "ShowEDR_FontName", "Arial"};
inline constexpr IntKey kShowEdrFontSize{kConfig, "ShowEDR_FontSize", 14};
inline constexpr IntKey kShowEdrColor{kConfig, "ShowEDR_Color", 255};          // 0x00BBGGRR
inline constexpr IntKey kShowEdrTop{kConfig, "ShowEDR_Top", 10};               // negative: from the bottom
inline constexpr IntKey kShowEdrLeft{kConfig, "ShowEDR_Left", -190};           // negative: from the right
inline constexpr IntKey kSetEdrSpeed{kConfig, "SetEDR_Speed", 0};              // 0 km/h, 1 mph, 2 knots
inline constexpr IntKey kSetEdrTemperature{kConfig, "SetEDR_Temperature", 0};  // 0 Celsius, 1 Fahrenheit
inline constexpr IntKey kIsNoMark{kConfig, "isNoMark", 0};
inline constexpr IntKey kOnly4Channel{kConfig, "only4channel", 0};
inline constexpr IntKey kChannel84{kConfig, "channel84", 8};
inline constexpr IntKey kKeepRatio{kConfig, "KeepRatio", 1};
inline constexpr IntKey kAutoPlay{kConfig, "AutoPlay", 1};
inline constexpr IntKey kAutoPlayDvd{kConfig, "AutoPlayDVD", 0};
inline constexpr IntKey kGpsOffsetAuto{kConfig, "GPS_Offset_Auto", 1};
inline constexpr TextKey kGpsOffsetX{kConfig, "GPS_Offset_X", ""};  // decimal text, empty = 0.0
inline constexpr TextKey kGpsOffsetY{kConfig, "GPS_Offset_Y", ""};
inline constexpr TextKey kDefaultLng{kConfig, "m_default_lng", ""};
inline constexpr TextKey kDefaultLat{kConfig, "m_default_lat", ""};
inline constexpr TextKey kBackupPath{kConfig, "BackupPath", nullptr};      // CAppConfig::BackupPath
inline constexpr TextKey kSnapshotPath{kConfig, "SnapshotPath", nullptr};  // CAppConfig::SnapshotPath
inline constexpr IntKey kShowSearch{kConfig, "ShowSearch", 0};
inline constexpr IntKey kShowFormatFat32{kConfig, "ShowFormatFAT32", 0};
inline constexpr IntKey kEncodeFrameSize{kConfig, "EncodeFrameSize", -1};  // the configuration dialog passes 0
inline constexpr IntKey kTimeZone{kConfig, "TimeZone", 0};

// Section "Default": what differs between recorder models.
inline constexpr IntKey kVideoFormatDfSet{kDefault, "VideoFormat_DfSet", -1};
inline constexpr IntKey kVideoFrameRateFrontDfSet{kDefault, "VideoFrameRateFront_DfSet", -1};
inline constexpr IntKey kVideoFrameRateRearDfSet{kDefault, "VideoFrameRateRear_DfSet", -1};
inline constexpr IntKey kCarModeDfSet{kDefault, "CarMode_DfSet", 2};
inline constexpr IntKey kGsensorParameterArrayDfSet{kDefault, "GsensorParameterArray_DfSet", 1};
inline constexpr IntKey kGsensorCarDfValue{kDefault, "GsensorCar_DfValue", 0};
inline constexpr IntKey kGsensorCarLevelDfValue{kDefault, "GsensorCarLevel_DfValue", 3};

// Per-channel sections "Channel-01" to "Channel-08".
struct ChannelKey {
  const char* key;
  int defChannel1;
  int defOthers;
};
inline constexpr ChannelKey kEnableAudio{"EnableAudio", 1, 0};
inline constexpr ChannelKey kEnableVideo{"EnableVideo", 1, 1};
inline constexpr ChannelKey kEnableDxva2{"EnableDXVA2", 0, 0};
inline constexpr ChannelKey kCutLeft{"Cut_Left", 0, 0};
inline constexpr ChannelKey kCutTop{"Cut_Top", 0, 0};
inline constexpr ChannelKey kCutRight{"Cut_Right", 0, 0};
inline constexpr ChannelKey kCutBottom{"Cut_Bottom", 0, 0};

// "Channel-%.2d" for channels 1..8.
std::string ChannelSection(int channel);
int ReadChannelInt(const CAppConfig& config, int channel, const ChannelKey& key);

// Sections "Camera-1" and "Camera-2", keys "1" to "5": the register values
// of the camera's five sensitivity steps, written into the card's camera scripts.
constexpr int kCameraSteps = 5;
std::string CameraSection(int camera);
constexpr int CameraValueDefault(int step) { return 10 * (step - 1) + 1; }  // step 1..5
std::array<int, kCameraSteps> ReadCameraValues(const CAppConfig& config, int camera);

}  // namespace cfg
