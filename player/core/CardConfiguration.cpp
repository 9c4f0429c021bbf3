/*
 * Reads a card's settings sector and configuration files into a ConfigForm and writes an edited
 * form back. Load fetches the files into a staging folder, and FillForm merges them with the
 * sector's block, replacing values that the option lists do not have. Save works on a copy of the
 * block: Check validates the form while filling the copy, WriteCard stores the files and then the
 * sector, and Keep puts the copy into the session once all that has succeeded. A file error met in
 * Load is remembered and makes WriteCard fail before it writes anything.
 */
#include "player/core/CardConfiguration.h"

#include <algorithm>
#include <cstring>

#include "config/core/CardSettings.h"
#include "config/core/TimeZones.h"
#include "player/core/AppConfig.h"
#include "player/core/ConfigKeys.h"
#include "player/core/PlayerSession.h"
#include "player/core/SourceControl.h"

namespace {

constexpr char kHalfSizeText[] = "Please enter Half-size characters for setting user name and password.";
constexpr char kParkRateText[] = "Parking video frame rate than video frame rate";
constexpr char kSectorFailedText[] = "Save Disck Configuration Failed";
constexpr char kFilesFailedText[] = "Cannot write the configuration files to the card.";
constexpr char kBadValueText[] = "A setting holds a value the card cannot store.";
constexpr char kDateText[] = "The date lies outside the years the recorder can store (1900-2155).";

// The files the dialog reads when it opens.
const std::vector<std::string> kReadFiles = {
    carset::kVideoNorm, carset::kSensor2, carset::kSensor, carset::kSettings, std::string(carset::kCamera1) + "2",
    std::string(carset::kCamera2) + "2", carset::kRecAudio, carset::kRecMode};

bool InList(int index, const OptionList& list) { return index >= 0 && index < int(list.size()); }
// For settings that may be left without a choice; kNoSelection passes here but not in InList.
bool OptionalInList(int index, const OptionList& list) { return index == kNoSelection || InList(index, list); }

// The list must not be empty: its upper bound would be -1, below the lower one, which std::clamp
// does not allow.
int Clamp(int index, const OptionList& list) { return std::clamp(index, 0, int(list.size()) - 1); }

SaveResult Refuse(const char* message, int parkEntry = kNoSelection) {
  return {SaveOutcome::kRefused, message, {}, parkEntry};
}

std::string Twice(const char* name) { return std::string(name) + "2"; }

}  // namespace

// The ranges are spelled out, so the locale has no say. Spaces, punctuation and the bytes of
// multi-byte characters fail; an empty text passes, which lets fields stay blank.
bool IsHalfSizeText(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  });
}

// The rate lists depend on the format. The parking entry is kept as far as the new list reaches
// (entry 5 in a list of four becomes 3), while the frame rate jumps to the last entry of its new
// list.
void ChangeVideoFormat(ConfigForm* form, int videoFormat, const ModelOptionTables& tables) {
  form->videoFormat = videoFormat;
  form->parkFrameRateEntry = Clamp(form->parkFrameRateEntry, ParkFrameRateList(videoFormat));
  form->frameRateEntry = int(FrameRateList(tables, videoFormat).size()) - 1;
}

CardConfiguration::CardConfiguration(PlayerSession& session, SourceControl& sources, CAppConfig& config,
                                     std::array<CameraValues, 2> cameraValues, int speedUnit, int temperatureUnit,
                                     bool chinese)
    : m_s(session),
      m_sources(sources),
      m_config(config),
      m_cameras(cameraValues),
      m_chinese(chinese),
      m_speedUnit(speedUnit),
      m_temperatureUnit(temperatureUnit) {}

// Without a card present the block's magic is not judged and the answer is false.
bool CardConfiguration::SettingsDamaged() const { return m_cardPresent && m_s.cardSettings.magic != kCardSettingsMagic; }

bool CardConfiguration::Load(std::string* error) {
  m_defaults = ReadModelDefaults(m_config);
  m_tables = SelectModelOptionTables(m_defaults);
  if (m_s.cardDisk != -1) (void)LoadCardSettings(m_s.cardDisk, &m_s.cardSettings);
  // A disk may be set while a backup file is the source. The sector is still read then, but the
  // files are not fetched and Save skips WriteCard.
  m_cardPresent = m_s.cardDisk != -1 && m_s.sourceKind != SourceKind::BackupFile;
  // State from an earlier Load is cleared, so that a former card's files or error cannot affect
  // this one.
  m_files = CardFileStore();
  m_gsensorModeDamaged = false;
  m_filesError.clear();
  StagingFolder staging;
  if (m_cardPresent) {
    if (!staging.Ok())
      m_filesError = "cannot create a temporary folder";
    else if (CardFileStore::ForDisk(m_s.cardDisk, &m_files, &m_filesError))
      (void)m_files.Fetch(staging.Path(), kReadFiles, &m_filesError);
  }
  const bool ok = m_filesError.empty();
  if (!ok && error) *error = m_filesError;
  // The form is filled even after an error: the empty path makes the file readers give defaults,
  // and the sector's values are still used. This runs while the staging folder object is alive, as
  // the fetched files are read from there.
  FillForm(ok && m_files.HasFiles() ? staging.Path() : std::string());
  return ok;
}

// Puts the settings file's values over those of the sector, directly in the session's block. An
// empty root, or a file that cannot be read, leads to the configuration instead: a frame size
// other than 0 there sets the front rate to 30.
void CardConfiguration::ApplySettingsFileOf(const std::string& root) {
  CardSettingsBlock& b = m_s.cardSettings;
  std::uint8_t file[kSettingsFileBytes];
  if (!root.empty() && ReadSettingsFile(CarSetFolder(root) + carset::kSettings, file))
    ApplySettingsFile(file, &b);
  else if (m_config.ReadInt(cfg::kEncodeFrameSize.section, cfg::kEncodeFrameSize.key, 0) != 0)
    b.sub.frontFrameRate = 30;
}

void CardConfiguration::FillForm(const std::string& root) {
  ConfigForm f;
  CardSettingsBlock& b = m_s.cardSettings;
  // Without files the readers get no path and give their defaults.
  const bool files = !root.empty();
  const auto path = [&](const std::string& name) { return files ? CarSetFolder(root) + name : std::string(); };
  f.pal = ReadVideoNormFile(path(carset::kVideoNorm));

  // G-sensor: a damaged file gives the model's defaults, which need not be
  // entries of the lists either.
  f.gsensorMode = m_defaults.gsensorCarDfValue;
  f.gsensorLevel = m_defaults.gsensorCarLevelDfValue;
  if (files) {
    const GsensorModeRead read = ReadGsensor2File(path(carset::kSensor2));
    f.gsensorMode = read.mode;
    m_gsensorModeDamaged = read.outOfRange;
    // Mode and level go in by pointer, so this second file can still change the mode taken from
    // the first.
    ReadGsensorFile(path(carset::kSensor), &f.gsensorMode, &f.gsensorLevel, m_defaults,
                    GetGsensorThresholdTable(m_defaults));
  }
  if (!InList(f.gsensorMode, m_tables.gsensorModes)) f.gsensorMode = 0;
  // An unlisted level becomes no selection rather than the first entry; WriteCard then leaves the
  // sensor files out.
  if (!InList(f.gsensorLevel, GsensorLevelList())) f.gsensorLevel = kNoSelection;

  // Has to come before the fields below are read from the block, since it may change them.
  ApplySettingsFileOf(root);

  const CardSettingsSub& s = b.sub;
  f.videoFormat = InList(int(s.videoFormat), m_tables.videoFormats) ? int(s.videoFormat) : 0;
  f.videoQuality = InList(int(s.videoQuality), VideoQualityList()) ? int(s.videoQuality) : 0;
  f.cameraFront = ReadCameraScript(path(Twice(carset::kCamera1)), m_cameras[0]);
  f.cameraRear = ReadCameraScript(path(Twice(carset::kCamera2)), m_cameras[1]);
  f.parkMode = InList(int(s.parkMode), ParkModeList()) ? int(s.parkMode) : 0;
  for (int k = 0; k < 4; ++k) {
    const char c = b.playbackPassword[k];
    // A byte that is not a digit shows as no selection. Whether a password is set at all depends
    // on the first byte alone.
    f.playbackDigits[std::size_t(k)] = c >= '0' && c <= '9' ? c - '0' : kNoSelection;
  }
  f.playbackPassword = b.playbackPassword[0] != 0;
  f.uiMode = m_config.UiMode();
  f.zoneRow = InitialZoneListEntry(b.zoneOffset, m_s.cardDisk != -1, m_config.Get(cfg::kTimeZone));

  const CarPlate plate = DecodeCarPlate(b, m_chinese);
  f.plate = plate.text.substr(0, kPlateMaxChars);
  // A province that was not found has a negative index and falls back to the first entry.
  f.province = m_chinese ? std::max(plate.provinceIndex, 0) : kNoSelection;
  f.plateShown = !f.plate.empty();
  f.audioOn = ReadRecAudioFile(path(carset::kRecAudio));
  for (int k = 0; k < 2; ++k) {
    f.userName[std::size_t(k)] = FieldText(b.userName[k]);
    f.password[std::size_t(k)] = FieldText(b.password[k]);
  }
  f.speedUnit = b.speedUnit <= 2 ? int(b.speedUnit) : 0;
  f.temperatureUnit = m_temperatureUnit;
  f.continuous = !ReadRecModeFile(path(carset::kRecMode));

  // The block stores the parking rate itself, while the form wants a list entry, taken as the rate
  // divided by 5: a rate of 10 gives entry 2. Rates beyond the list end at its last entry.
  f.parkFrameRateEntry = Clamp(int(s.parkFrameRate / 5), ParkFrameRateList(f.videoFormat));
  ChangeVideoFormat(&f, f.videoFormat, m_tables);
  const OptionList& rates = FrameRateList(m_tables, f.videoFormat);
  // ChangeVideoFormat has just chosen the last entry; it stays unless the stored rate is found in
  // the list.
  if (const int e = FindFrameRateEntry(rates, s.frontFrameRate); e >= 0) f.frameRateEntry = e;
  // The rear entry comes from the same stored front rate, looked up in the other list.
  const int rear = FindFrameRateEntry(m_tables.frameRatesOtherFormats, s.frontFrameRate);
  f.rearFrameRateEntry = rear >= 0 ? rear : int(m_tables.frameRatesOtherFormats.size()) - 1;
  m_form = f;
}

// Fills *next while it checks, so after a refusal the block is only partly updated and must be
// thrown away, as Save does.
SaveResult CardConfiguration::Check(const ConfigForm& form, CardSettingsBlock* next) const {
  CardSettingsBlock& b = *next;
  if (form.zoneRow < 0 || form.zoneRow >= kTimeZoneCount) return Refuse(kBadValueText);
  const OptionList& rates = FrameRateList(m_tables, form.videoFormat);
  if (!InList(form.videoFormat, m_tables.videoFormats) || !InList(form.videoQuality, VideoQualityList()) ||
      !InList(form.frameRateEntry, rates) || !InList(form.parkFrameRateEntry, ParkFrameRateList(form.videoFormat)) ||
      !InList(form.parkMode, ParkModeList()) || form.speedUnit < 0 || form.speedUnit > 2 ||
      !InList(form.gsensorMode, m_tables.gsensorModes) || !OptionalInList(form.gsensorLevel, GsensorLevelList()) ||
      !OptionalInList(form.cameraFront, CameraSensitivityList()) ||
      !OptionalInList(form.cameraRear, CameraSensitivityList()))
    return Refuse(kBadValueText);
  for (int k = 0; k < 4; ++k) {
    const int d = form.playbackDigits[std::size_t(k)];
    if (!OptionalInList(d, PlaybackDigitList())) return Refuse(kBadValueText);
    // Entry 7 is stored as the character '7', no selection as a zero byte.
    b.playbackPassword[k] = d == kNoSelection ? 0 : char('0' + d);
  }
  // A marker that is already there is kept. The four characters are copied without a terminating
  // zero.
  if (b.zoneMarker[0] == 0) std::memcpy(b.zoneMarker, "1000", 4);
  SetCardZone(&b, form.zoneRow);

  b.sub.frontFrameRate = std::uint32_t(LeadingNumber(rates[std::size_t(form.frameRateEntry)]));
  b.sub.videoFormat = std::uint32_t(form.videoFormat);
  b.sub.videoQuality = std::uint32_t(form.videoQuality);
  std::fill(std::begin(b.sub.fixedWords), std::end(b.sub.fixedWords), 10u);
  b.sub.fixedWord = 1;
  b.sub.parkMode = std::uint32_t(form.parkMode);

  // Checked before the lengths: once only ASCII letters and digits are left, size() counts
  // characters as well as bytes.
  const std::string texts[] = {form.plate, form.userName[0], form.password[0], form.userName[1], form.password[1]};
  for (const std::string& t : texts)
    if (!IsHalfSizeText(t)) return Refuse(kHalfSizeText);
  if (form.plate.size() > std::size_t(kPlateMaxChars) || form.userName[0].size() > std::size_t(kAccountMaxChars) ||
      form.userName[1].size() > std::size_t(kAccountMaxChars) ||
      form.password[0].size() > std::size_t(kAccountMaxChars) || form.password[1].size() > std::size_t(kAccountMaxChars))
    return Refuse(kBadValueText);
  // Cleared first, so that nothing of a longer earlier plate stays behind a shorter one.
  std::memset(b.sub.carPlate, 0, sizeof b.sub.carPlate);
  EncodeCarPlate(&b, form.plate, m_chinese, form.province);
  for (int k = 0; k < 2; ++k) {
    (void)SetFieldText(b.userName[k], form.userName[std::size_t(k)]);
    (void)SetFieldText(b.password[k], form.password[std::size_t(k)]);
  }
  b.speedUnit = std::uint32_t(form.speedUnit);
  // The checks below concern what is written to a card. Without one the block keeps its earlier
  // parking rate.
  if (!m_cardPresent) return {};

  const int parkRate = LeadingNumber(ParkFrameRateList(form.videoFormat)[std::size_t(form.parkFrameRateEntry)]);
  // The normal rate may equal the parking rate but not be lower: 15 against 20 is refused, 20
  // against 20 passes. The result also carries a parking entry, one above the frame rate's entry
  // and held within the parking list.
  if (int(b.sub.frontFrameRate) < parkRate)
    return Refuse(kParkRateText, Clamp(form.frameRateEntry + 1, ParkFrameRateList(form.videoFormat)));
  b.sub.parkFrameRate = std::uint32_t(parkRate);
  // The offset is that of the zone set in this block above, the same one WriteCard subtracts, so
  // the date tested is the date written.
  if (form.timeSetting && CarTimeRecord(form.pickedTime - CardZoneOffset(b)).empty()) return Refuse(kDateText);
  return {};
}

SaveResult CardConfiguration::WriteCard(const ConfigForm& form, CardSettingsBlock* next) {
  CardSettingsBlock& b = *next;
  std::string why;
  // Nothing is written to a card whose files could not be reached or that
  // will not take the sector: files without their sector would disagree with it.
  if (!m_filesError.empty()) return {SaveOutcome::kFailed, kFilesFailedText, m_filesError};
  if (!CanSaveCardSettings(m_s.cardDisk, &why)) return {SaveOutcome::kFailed, kSectorFailedText, why};
  StagingFolder staging;
  if (m_files.HasFiles()) {
    if (!staging.Ok()) return {SaveOutcome::kFailed, kFilesFailedText, "cannot create a temporary folder"};
    const std::string root = staging.Path(), dir = CarSetFolder(root);
    std::vector<std::string> names;
    bool ok = EnsureCarSetFolder(root, &why);
    // Collects the names to store. After the first failure ok stays false and the "ok &&" in the
    // calls skips the remaining writers, so why still holds the first reason.
    auto put = [&](bool written, std::initializer_list<std::string> files) {
      ok = ok && written;
      if (ok) names.insert(names.end(), files);
    };
    if (form.timeSetting)
      put(ok && WriteCarTimeFile(dir + carset::kCarTime, form.pickedTime - CardZoneOffset(b), &why),
          {carset::kCarTime, Twice(carset::kCarTime)});
    put(ok && WriteVideoNormFile(dir + carset::kVideoNorm, form.pal, &why), {carset::kVideoNorm});
    put(ok && WriteRecModeFile(dir + carset::kRecMode, form.continuous ? 0 : 1, &why), {carset::kRecMode});
    // With no level chosen the four sensor files are neither written nor named, so they are not
    // part of what is stored. The camera scripts below follow the same rule.
    if (form.gsensorLevel != kNoSelection)
      put(ok && WriteSensorFiles(dir, form.gsensorLevel, form.gsensorMode, GetGsensorThresholdTable(m_defaults), &why),
          {carset::kSensor, Twice(carset::kSensor), carset::kSensor2, Twice(carset::kSensor2)});
    // Must stay ahead of the change from 25 to 30 below. That change is made in the block itself,
    // so the video configuration file, the sector and the session's settings all get 30.
    put(ok && WriteSettingsFile(dir + carset::kSettings, b, &why), {carset::kSettings, Twice(carset::kSettings)});
    if (form.cameraFront != kNoSelection)
      put(ok && WriteCameraScripts(dir, 1, m_cameras[0], form.cameraFront, &why),
          {carset::kCamera1, Twice(carset::kCamera1), carset::kCamera1A, Twice(carset::kCamera1A)});
    if (form.cameraRear != kNoSelection)
      put(ok && WriteCameraScripts(dir, 2, m_cameras[1], form.cameraRear, &why),
          {carset::kCamera2, Twice(carset::kCamera2)});
    // The settings file keeps a frame rate of 25; the recorder's video settings take 30.
    if (b.sub.frontFrameRate == 25) b.sub.frontFrameRate = 30;
    put(ok && WriteVideoConfigFile(dir + carset::kVideoConfig, b.sub.videoFormat, b.sub.frontFrameRate,
                                   b.sub.videoQuality, &why),
        {carset::kVideoConfig, Twice(carset::kVideoConfig)});
    put(ok && WriteRearCamFile(dir + carset::kRearCam, form.rearDisabled, &why),
        {carset::kRearCam, Twice(carset::kRearCam)});
    // A plate that is not shown goes into this file as empty text, though Check has still encoded
    // it into the block.
    const CarData data{form.plateShown, form.infoShown, form.plateShown ? form.plate : std::string(),
                       form.infoShown ? form.info.substr(0, kCarInfoMaxChars) : std::string()};
    put(ok && WriteCarDataFile(dir + carset::kCarData, data, &why), {carset::kCarData});
    put(ok && WriteRecAudioFile(dir + carset::kRecAudio, form.audioOn, &why),
        {carset::kRecAudio, Twice(carset::kRecAudio)});
    put(ok && WriteDstFile(dir + carset::kDst, form.dstOn, &why), {carset::kDst});
    // Up to here the files exist only in the staging folder; a failure in any writer returns
    // before one of them is stored.
    if (!ok || !m_files.Store(root, names, &why)) return {SaveOutcome::kFailed, kFilesFailedText, why};
  } else if (b.sub.frontFrameRate == 25) {
    // No files to write, but the sector gets the same rate as in the branch above.
    b.sub.frontFrameRate = 30;
  }
  if (!SaveCardSettings(m_s.cardDisk, &b, &why)) return {SaveOutcome::kFailed, kSectorFailedText, why};
  return {};
}

void CardConfiguration::Keep(const ConfigForm& form, const CardSettingsBlock& next) {
  // The new block is in place before the time offset is updated and the list rebuilt, so both
  // steps run with the saved settings in the session.
  m_s.cardSettings = next;
  (void)m_config.Set(cfg::kTimeZone, form.zoneRow);
  m_speedUnit = form.speedUnit;
  m_temperatureUnit = form.temperatureUnit;
  m_form = form;
  m_sources.UpdateTimeOffset();
  if (m_cardPresent && !m_s.recordings.Empty()) m_sources.BuildRecordingList(true);
}

SaveResult CardConfiguration::Save(const ConfigForm& form) {
  // A copy, so a refusal or a failed write leaves the session's settings and the kept form as they
  // were. The empty result that Check and WriteCard return on success counts as kSaved.
  CardSettingsBlock next = m_s.cardSettings;
  SaveResult r = Check(form, &next);
  if (r.outcome != SaveOutcome::kSaved) return r;
  if (m_cardPresent) {
    r = WriteCard(form, &next);
    if (r.outcome != SaveOutcome::kSaved) return r;
  }
  Keep(form, next);
  return r;
}
