#pragma once
// The recorder's configuration files in the "car_set" folder of the card's
// file system. Binary files are fixed-size little-endian records that begin
// with a magic word and end with XorCheck over the words before it; several
// are kept twice, the second copy named with "2" after the extension. Camera
// files are short register scripts.
//
// Writers replace each file in one step (temporary file and rename) and
// write a second copy only once the first is safely in place; they return
// false with the reason instead of failing silently. Readers take a record
// only when it has its full size, its magic and its check word, and
// otherwise give the default stated for each.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/core/CardSettings.h"
#include "config/core/ModelOptions.h"
#include "engine/storage/CardTime.h"

#include "config/core/ModelDefaults.h"

namespace carset {
inline constexpr char kRecMode[] = "rec_mode.cfg";
inline constexpr char kSettings[] = "tovrinsetting.cbs";
inline constexpr char kCarData[] = "cardata.cdf";
inline constexpr char kVideoConfig[] = "video.vcf";
inline constexpr char kRearCam[] = "rearcam.rcf";
inline constexpr char kRecAudio[] = "recaudio.acf";
inline constexpr char kVideoNorm[] = "videonorm.vfg";
inline constexpr char kDst[] = "User_DST.dst";
inline constexpr char kSensor[] = "sensor.gse";
inline constexpr char kSensor2[] = "sensor2.gse";
inline constexpr char kCarTime[] = "cartime.cts";
inline constexpr char kCamera1[] = "camera1.cfg";
inline constexpr char kCamera1A[] = "camera1A.cfg";
inline constexpr char kCamera2[] = "camera2.cfg";
inline constexpr char kCorrectG[] = "correct_g.cfg";
}  // namespace carset

constexpr std::size_t kSettingsFileBytes = 104;
constexpr std::size_t kCarDataPlateBytes = 16;  // up to 15 characters
constexpr std::size_t kCarDataInfoBytes = 48;   // up to 47 characters
using CameraValues = std::array<int, 5>;        // register values of the five sensitivity steps

// The card root (a mount point) + "car_set/".
std::string CarSetFolder(const std::string& cardRoot);
[[nodiscard]] bool EnsureCarSetFolder(const std::string& cardRoot, std::string* error = nullptr);

// One file, or (for the kinds kept twice) the file and then its second copy.
[[nodiscard]] bool WriteRecordFile(const std::string& path, std::string_view bytes, std::string* error = nullptr);
[[nodiscard]] bool WriteRecordFileTwice(const std::string& path, std::string_view bytes, std::string* error = nullptr);

struct CarData {
  bool plateShown = false;
  bool infoShown = false;
  std::string plate;  // as typed, without the plate code
  std::string info;
};

// The records, byte for byte.
std::string RecModeRecord(std::uint32_t mode);  // 0 continuous, 1 otherwise
std::string SettingsFileRecord(const CardSettingsBlock& settings);
std::string CarDataRecord(const CarData& data);
std::string VideoConfigRecord(std::uint32_t format, std::uint32_t framesPerSecond, std::uint32_t quality);
std::string RearCamRecord(bool disabled);
std::string RecAudioRecord(bool on);
std::string VideoNormRecord(bool pal);
std::string DstRecord(bool on);
// Level 0 (Off) stores level 3's thresholds with the enabled byte 0. Empty
// for a level outside 0..5 or a mode outside 0..3.
std::string GsensorRecord(int level, int mode, const GsensorThresholds& table);
std::string Gsensor2Record(int level, int mode);
// The local calendar fields of `time`; empty when the year does not fit (1900..2155).
std::string CarTimeRecord(TimeSeconds time);
std::string CameraScript(int value);  // "carcam01\nw 0x14 0x<value>\n", no terminator

// Writers; the path is that of the first file.
[[nodiscard]] bool WriteRecModeFile(const std::string& path, std::uint32_t mode, std::string* error = nullptr);
[[nodiscard]] bool WriteSettingsFile(const std::string& path, const CardSettingsBlock& settings,
                       std::string* error = nullptr);  // ".cbs2" too
[[nodiscard]] bool WriteCarDataFile(const std::string& path, const CarData& data, std::string* error = nullptr);
[[nodiscard]] bool WriteVideoConfigFile(const std::string& path, std::uint32_t format, std::uint32_t framesPerSecond,
                          std::uint32_t quality, std::string* error = nullptr);               // ".vcf2" too
[[nodiscard]] bool WriteRearCamFile(const std::string& path, bool disabled, std::string* error = nullptr);  // ".rcf2" too
[[nodiscard]] bool WriteRecAudioFile(const std::string& path, bool on, std::string* error = nullptr);       // ".acf2" too
[[nodiscard]] bool WriteVideoNormFile(const std::string& path, bool pal, std::string* error = nullptr);
[[nodiscard]] bool WriteDstFile(const std::string& path, bool on, std::string* error = nullptr);
// `time` is the picked date and time minus the zone offset of the card settings.
[[nodiscard]] bool WriteCarTimeFile(const std::string& path, TimeSeconds time, std::string* error = nullptr);  // ".cts2" too
[[nodiscard]] bool WriteCameraScript(const std::string& path, const CameraValues& values, int index,
                       std::string* error = nullptr);  // ".cfg2" too
[[nodiscard]] bool WriteGsensorFile(const std::string& path, int level, int mode, const GsensorThresholds& table,
                      std::string* error = nullptr);                                                 // ".gse2" too
[[nodiscard]] bool WriteGsensor2File(const std::string& path, int level, int mode, std::string* error = nullptr);  // ".gse2" too
[[nodiscard]] bool CreateMarkerFile(const std::string& path, std::string* error = nullptr);

// "sensor.gse", "sensor.gse2", "sensor2.gse", "sensor2.gse2", in this order.
[[nodiscard]] bool WriteSensorFiles(const std::string& carSetFolder, int level, int mode, const GsensorThresholds& table,
                      std::string* error = nullptr);
// Camera 1: "camera1.cfg", "camera1A.cfg" and their copies; camera 2: "camera2.cfg" and its copy.
[[nodiscard]] bool WriteCameraScripts(const std::string& carSetFolder, int camera, const CameraValues& values, int index,
                        std::string* error = nullptr);
// The files a restored card gets: G-sensor off, camera index 0, video
// settings, rear camera, car data and audio all 0, NTSC, no daylight saving.
// Goes on after a failed file and returns the first failure.
[[nodiscard]] bool WriteDefaultConfigFiles(const std::string& cardRoot, const CameraValues& camera1, const CameraValues& camera2,
                             const GsensorThresholds& table, std::string* error = nullptr);

// Readers.
[[nodiscard]] bool ReadRecModeFile(const std::string& path);    // u32 at 4 non-zero; true when not taken
[[nodiscard]] bool ReadVideoNormFile(const std::string& path);  // likewise
[[nodiscard]] bool ReadRecAudioFile(const std::string& path);   // likewise
// True when taken; `out` holds what was read either way (zeros past a short file).
[[nodiscard]] bool ReadSettingsFile(const std::string& path, std::uint8_t out[kSettingsFileBytes]);
// Copies the settings a taken "tovrinsetting.cbs" holds into the card
// settings: format, frame rates, quality, zone copy, park mode and plate.
void ApplySettingsFile(const std::uint8_t file[kSettingsFileBytes], CardSettingsBlock* settings);

struct GsensorModeRead {
  int mode = 0;             // 0..3
  bool outOfRange = false;  // the file held another mode: show "m_Mode[0] data fail"
};
[[nodiscard]] GsensorModeRead ReadGsensor2File(const std::string& path);
// Not opened, short or wrong magic: mode and level unchanged. Bad check: the
// model's default mode and level. Enabled 0: level 0. Otherwise the level
// whose thresholds in the given mode equal the stored ones; none: unchanged.
void ReadGsensorFile(const std::string& path, int* mode, int* level, const ModelDefaults& defaults,
                     const GsensorThresholds& table);
// The index 0..4 of the script's value among the camera's five; 2 when the
// file is missing or does not match.
int ReadCameraScript(const std::string& path, const CameraValues& values);
