#pragma once
// The configuration dialog's logic without widgets: what the dialog shows
// when it opens on the current card settings (and on the files of the
// card's "car_set", when a card is open), and its Save.
//
// Save builds the new settings on a copy and checks everything first; only
// then are the files written (all of them into a local folder, then onto
// the card, each under a temporary name and renamed), then the settings
// sector, and only when both succeeded does the copy become the current
// card settings, with the zone, the units and "TimeZone" of "Config.ini".
// A refused or failed Save leaves memory and "Config.ini" as they were.
//
// GUI thread only; Load and Save block on the card.

#include <array>
#include <cstdint>
#include <string>

#include "config/core/CardFileStore.h"
#include "config/core/ModelOptions.h"
#include "config/core/RecorderFiles.h"
#include "engine/storage/CardTime.h"

class CAppConfig;
class SourceControl;
struct PlayerSession;

constexpr int kPlateMaxChars = 10;    // the plate edit
constexpr int kCarInfoMaxChars = 39;  // the car information edit
constexpr int kAccountMaxChars = 15;
constexpr int kNoSelection = -1;

// Every value the dialog edits; list entries are indexes into the lists of
// ModelOptions (kNoSelection where the list may have none).
struct ConfigForm {
  int videoFormat = 0;
  int videoQuality = 0;
  int frameRateEntry = 0;      // FrameRateList(tables, videoFormat)
  int rearFrameRateEntry = 0;  // the other formats' list
  int parkFrameRateEntry = 0;  // ParkFrameRateList(videoFormat)
  int parkMode = 0;            // ParkModeList
  bool plateShown = false;
  std::string plate;
  int province = kNoSelection;  // with the Chinese (P.R.C.) interface
  bool infoShown = false;
  std::string info;
  std::array<std::string, 2> userName, password;
  int zoneRow = 0;  // TimeZoneTable
  bool timeSetting = false;
  TimeSeconds pickedTime = 0;  // the date-time picker, as local wall time in seconds
  int speedUnit = 0;           // 0 Km/h, 1 Mile/h, 2 Knot
  int temperatureUnit = 0;     // 0 Celsius, 1 Fahrenheit
  int gsensorMode = 0;         // the model's mode list
  int gsensorLevel = kNoSelection;  // GsensorLevelList
  int cameraFront = 2, cameraRear = 2;  // CameraSensitivityList, or kNoSelection
  bool pal = false;
  bool continuous = false;
  bool rearDisabled = false;
  bool audioOn = true;
  bool dstOn = false;
  bool playbackPassword = false;
  std::array<int, 4> playbackDigits{kNoSelection, kNoSelection, kNoSelection, kNoSelection};
  int uiMode = 0;
};

// The frame-rate and park frame-rate lists after a change of the video
// format: the frame rate becomes the last entry, the park frame rate keeps
// its index clamped into the new list.
void ChangeVideoFormat(ConfigForm* form, int videoFormat, const ModelOptionTables& tables);

enum class SaveOutcome {
  kSaved,
  kRefused,  // a value the card cannot take: nothing was written
  kFailed,   // a write failed: memory and "Config.ini" are unchanged
};
struct SaveResult {
  SaveOutcome outcome = SaveOutcome::kSaved;
  std::string message;  // English, for the language lookup
  std::string detail;   // what failed on which file, shown as it is
  int parkFrameRateEntry = kNoSelection;  // refused: the park frame rate the dialog moves to
};

class CardConfiguration {
 public:
  // The main window's state the dialog works on. `chinese`: the interface
  // language is Chinese (P.R.C.), which codes the plate with a province.
  CardConfiguration(PlayerSession& session, SourceControl& sources, CAppConfig& config,
                    std::array<CameraValues, 2> cameraValues, int speedUnit, int temperatureUnit, bool chinese);

  // Fills the form: the card's settings sector and files with a card, the
  // current card settings and the model defaults without. False with a
  // reason when the card's files could not be read (the form then shows the
  // settings sector alone).
  bool Load(std::string* error);

  bool CardPresent() const { return m_cardPresent; }
  // The card's settings sector had no valid record.
  bool SettingsDamaged() const;
  // False for a card without a FAT partition: only the sector is written.
  bool CardHasFiles() const { return m_files.HasFiles(); }
  const std::string& FilesWhere() const { return m_files.Where(); }
  const ModelOptionTables& Tables() const { return m_tables; }
  const ConfigForm& Form() const { return m_form; }
  // The G-sensor mode file held a mode outside 0..3 (shown as "m_Mode[0] data fail").
  bool GsensorModeDamaged() const { return m_gsensorModeDamaged; }

  SaveResult Save(const ConfigForm& form);
  // After a Save: the units the main window passes on to the engine.
  int SpeedUnit() const { return m_speedUnit; }
  int TemperatureUnit() const { return m_temperatureUnit; }

 private:
  void ApplySettingsFileOf(const std::string& root);
  void FillForm(const std::string& root);
  SaveResult Check(const ConfigForm& form, CardSettingsBlock* next) const;
  SaveResult WriteCard(const ConfigForm& form, CardSettingsBlock* next);
  void Keep(const ConfigForm& form, const CardSettingsBlock& next);

  PlayerSession& m_s;
  SourceControl& m_sources;
  CAppConfig& m_config;
  const std::array<CameraValues, 2> m_cameras;
  const bool m_chinese;
  int m_speedUnit, m_temperatureUnit;

  ModelDefaults m_defaults;
  ModelOptionTables m_tables;
  bool m_cardPresent = false;
  bool m_gsensorModeDamaged = false;
  CardFileStore m_files;
  std::string m_filesError;  // why the card's files could not be reached, "" when they could
  ConfigForm m_form;
};

// Texts the dialog's edits accept: the letters A-Z, a-z and the digits 0-9.
bool IsHalfSizeText(const std::string& text);
