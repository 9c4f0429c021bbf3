/*
 * Builds, writes and reads back the recorder's configuration files. Each binary kind has a
 * function that lays out its bytes through Record and a writer that stores them once or twice, so
 * the bytes can be had without touching a disk. The readers shown go through ReadRecord, which
 * judges size, magic and check word, except the camera script, which is parsed as text.
 * WriteDefaultConfigFiles chains the writers to fill a new folder. Field offsets are written out
 * separately on the two sides, so a layout change must be made in both.
 */
#include "config/core/RecorderFiles.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "engine/storage/ByteOrder.h"
#include "engine/storage/CardRecords.h"
#include "platform/AtomicFile.h"

namespace {

constexpr std::uint32_t kRecModeMagic = 0x08130922;
constexpr std::uint32_t kCarDataMagic = 0x45789436;
constexpr std::uint32_t kVideoConfigMagic = 0x115533AB;
constexpr std::uint32_t kRearCamMagic = 0x77BB88CC;
constexpr std::uint32_t kRecAudioMagic = 0x115533AA;
constexpr std::uint32_t kVideoNormMagic = 0x21BA54AB;
constexpr std::uint32_t kDstMagic = 0xDD4455DD;
constexpr std::uint32_t kSensorMagic = 0xD8AA55D9;
constexpr std::uint32_t kSensor2Magic = 0xD8AA55F0;
// Ten characters without a terminator. With six one-byte fields they fill the 16 bytes before the
// check word, so the time record has no padding.
constexpr char kCarTimeName[10] = {'T', 'O', 'V', 'R', 'I', 'N', 'T', 'I', 'M', 'E'};
// CameraScript writes this text and ScanScriptNumber matches it, so a change here also affects the
// reading of scripts already on cards. The digits after "0x" are decimal on both sides: 80 is
// written as 0x80 and read back as 80.
constexpr char kScriptHead[] = "carcam01\nw 0x14 0x";
constexpr int kDefaultCameraIndex = 2;
// The reader looks at no more of a camera script than this.
constexpr std::size_t kMaxScriptBytes = 512;

// Little-endian fields in order, zeros up to the check word, then the check.
class Record {
 public:
  explicit Record(std::size_t size) : m_size(size) {}
  // Copies the value in the host's byte order, so the record is little-endian only on a
  // little-endian machine.
  Record& U32(std::uint32_t v) { return Bytes(&v, 4); }
  Record& U16(std::uint16_t v) { return Bytes(&v, 2); }
  Record& U8(std::uint8_t v) { return Bytes(&v, 1); }
  Record& Bytes(const void* p, std::size_t n) {
    m_bytes.append(static_cast<const char*>(p), n);
    return *this;
  }
  // `field` must lie in 1 to 64, the size of the buffer. Longer text is cut: a plate of 20
  // characters in a 16-byte field keeps 15 and a zero.
  Record& Text(const std::string& text, std::size_t field) {
    char buf[64] = {};
    std::memcpy(buf, text.data(), std::min(text.size(), field - 1));  // always terminated
    return Bytes(buf, field);
  }
  std::string Finish() {
    // Pads to the check word. Fields that together exceed m_size - 4 would be cut off here without
    // notice, so the size given must match the fields.
    m_bytes.resize(m_size - 4, '\0');
    const std::uint32_t check = XorCheck(m_bytes.data(), m_size);
    m_bytes.append(reinterpret_cast<const char*>(&check), 4);
    return m_bytes;
  }

 private:
  std::size_t m_size;
  std::string m_bytes;
};

// Only ReadGsensorFile tells a bad check from nothing; the other readers go through TakeRecord,
// which treats both as not taken.
enum class Found { kNothing, kBadCheck, kRecord };

// What the first `size` bytes of the file are: nothing usable (missing,
// short, wrong magic), a record whose check word is wrong, or a record.
Found ReadRecord(const std::string& path, std::size_t size, std::uint32_t magic, std::string* bytes) {
  // The size test must come before the load, which needs four bytes to read.
  if (!ReadFilePrefix(path, size, bytes) || bytes->size() != size || LoadLE32(bytes->data()) != magic)
    return Found::kNothing;
  return XorCheck(bytes->data(), size) == LoadLE32(bytes->data() + size - 4) ? Found::kRecord : Found::kBadCheck;
}

bool TakeRecord(const std::string& path, std::size_t size, std::uint32_t magic, std::string* bytes) {
  return ReadRecord(path, size, magic, bytes) == Found::kRecord;
}

// A missing or damaged file counts as true, which is not what a fresh card holds:
// WriteDefaultConfigFiles stores 0 for the video norm and the audio flag.
bool FlagOrTrue(const std::string& path, std::uint32_t magic) {
  std::string bytes;
  return !TakeRecord(path, 12, magic, &bytes) || LoadLE32(bytes.data() + 4) != 0;
}

std::uint16_t LoadLE16(const char* p) {
  std::uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

bool Fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

// Keeps the first failure while going on with the rest.
struct FirstError {
  std::string* out;
  bool ok = true;
  void operator()(bool good, const std::string& why) {
    if (!good && ok && out) *out = why;
    ok = ok && good;
  }
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// sscanf("carcam01\nw 0x14 0x%d\n") on a buffer that need not be terminated:
// a blank in the pattern takes any run of blanks, %d an optional sign and digits.
bool ScanScriptNumber(std::string_view text, int* number) {
  // On failure `number` stays untouched, which lets the caller preset its default.
  std::size_t i = 0;
  for (const char* p = kScriptHead; *p; ++p) {
    // The run may also be empty, so a script without the line break still matches.
    if (IsBlank(*p)) {
      while (i < text.size() && IsBlank(text[i])) ++i;
      continue;
    }
    if (i >= text.size() || text[i] != *p) return false;
    ++i;
  }
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long v = 0;
  std::size_t digits = 0;
  // The cap lies above the int range on both sides, so a huge number ends as INT32_MAX or
  // INT32_MIN after the clamp below and v never overflows.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits)
    v = std::min(v * 10 + (text[i] - '0'), 1LL << 32);
  if (digits == 0) return false;
  v = negative ? -v : v;
  *number = int(std::max<long long>(INT32_MIN, std::min<long long>(INT32_MAX, v)));
  return true;
}

}  // namespace

// "/mnt/card" and "/mnt/card/" both give "/mnt/card/car_set/"; an empty root gives "./car_set/".
// Replacing the empty root first is also what makes back() valid.
std::string CarSetFolder(const std::string& cardRoot) {
  std::string root = cardRoot.empty() ? "./" : cardRoot;
  if (root.back() != '/') root += '/';
  return root + "car_set/";
}

bool EnsureCarSetFolder(const std::string& cardRoot, std::string* error) {
  return CreateFolder(CarSetFolder(cardRoot), FolderParents::kMustExist, error);
}

bool WriteRecordFile(const std::string& path, std::string_view bytes, std::string* error) {
  return WriteFileAtomic(path, bytes, error);
}

// The "2" goes after the extension: "sensor.gse2" is the copy of "sensor.gse", while "sensor2.gse"
// is a different record with a magic of its own.
bool WriteRecordFileTwice(const std::string& path, std::string_view bytes, std::string* error) {
  return WriteRecordFile(path, bytes, error) && WriteRecordFile(path + "2", bytes, error);
}

std::string RecModeRecord(std::uint32_t mode) { return Record(12).U32(kRecModeMagic).U32(mode).Finish(); }

// The order of the calls fixes the offsets ApplySettingsFile reads: format at 4, front rate at 8,
// quality at 12, park rate at 16, park mode at 68, zone at 76 and plate at 80.
std::string SettingsFileRecord(const CardSettingsBlock& settings) {
  const CardSettingsSub& s = settings.sub;
  Record r(kSettingsFileBytes);
  r.U32(kSettingsSubMagic).U32(s.videoFormat).U32(s.frontFrameRate).U32(s.videoQuality).U32(s.parkFrameRate);
  for (std::uint32_t w : s.fixedWords) r.U32(w);
  r.U32(s.parkMode).U32(s.fixedWord).U32(s.zoneOffsetCopy);
  // A local copy takes the space fill, so the caller's settings keep their zeros.
  char plate[kCarPlateBytes];
  std::memcpy(plate, s.carPlate, sizeof plate);
  for (std::size_t i = 4; i < kCarPlateBytes; ++i)
    if (plate[i] == 0) plate[i] = ' ';  // the recorder's own form: bytes 4-19 only
  return r.Bytes(plate, sizeof plate).Finish();
}

// 12 bytes of words, 16 of plate, 48 of info and the check word make exactly 80.
std::string CarDataRecord(const CarData& d) {
  return Record(80)
      .U32(kCarDataMagic)
      .U32(d.plateShown)
      .U32(d.infoShown)
      .Text(d.plate, kCarDataPlateBytes)
      .Text(d.info, kCarDataInfoBytes)
      .Finish();
}

// Each value is stored four times in a row: format 1, rate 15 and quality 2 give 1 1 1 1 15 15 15
// 15 2 2 2 2.
std::string VideoConfigRecord(std::uint32_t format, std::uint32_t framesPerSecond, std::uint32_t quality) {
  Record r(56);
  r.U32(kVideoConfigMagic);
  for (std::uint32_t v : {format, framesPerSecond, quality})
    for (int i = 0; i < 4; ++i) r.U32(v);
  return r.Finish();
}

std::string RearCamRecord(bool disabled) { return Record(12).U32(kRearCamMagic).U32(disabled).Finish(); }
// The single byte is followed by zero padding, so FlagOrTrue can read it as a 32-bit word at
// offset 4.
std::string RecAudioRecord(bool on) { return Record(12).U32(kRecAudioMagic).U8(on).Finish(); }
std::string VideoNormRecord(bool pal) { return Record(12).U32(kVideoNormMagic).U8(pal).Finish(); }
std::string DstRecord(bool on) { return Record(12).U32(kDstMagic).U32(on).Finish(); }

// Level n uses row n - 1: level 2 in mode 1 of set 1 stores 102, 102, 154. The mode itself is not
// in this record; Gsensor2Record carries it. Callers must check for the empty result before
// writing.
std::string GsensorRecord(int level, int mode, const GsensorThresholds& table) {
  if (level < 0 || level > kGsensorLevels || mode < 0 || mode >= kGsensorModes) return {};
  const auto& xyz = table[std::size_t(mode)][std::size_t(level == 0 ? 2 : level - 1)];
  return Record(20).U32(kSensorMagic).U16(xyz[0]).U16(xyz[1]).U16(xyz[2]).U8(level != 0).Finish();
}

std::string Gsensor2Record(int level, int mode) {
  if (level < 0 || level > kGsensorLevels || mode < 0 || mode >= kGsensorModes) return {};
  return Record(12).U32(kSensor2Magic).U16(std::uint16_t(level)).U16(std::uint16_t(mode)).Finish();
}

std::string CarTimeRecord(TimeSeconds time) {
  const std::time_t t = std::time_t(time);
  std::tm tm{};
  // The year is stored in one byte as years since 1900 and the month counts from 0, so 1 March
  // 2024 becomes 124, 2, 1. The fields follow the time zone of the process.
  if (!localtime_r(&t, &tm) || tm.tm_year < 0 || tm.tm_year > 255) return {};
  Record r(20);
  r.Bytes(kCarTimeName, sizeof kCarTimeName);
  for (int v : {tm.tm_year, tm.tm_mon, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec}) r.U8(std::uint8_t(v));
  return r.Finish();
}

std::string CameraScript(int value) { return kScriptHead + std::to_string(value) + "\n"; }

bool WriteRecModeFile(const std::string& path, std::uint32_t mode, std::string* error) {
  return WriteRecordFile(path, RecModeRecord(mode), error);
}
bool WriteSettingsFile(const std::string& path, const CardSettingsBlock& settings, std::string* error) {
  return WriteRecordFileTwice(path, SettingsFileRecord(settings), error);
}
bool WriteCarDataFile(const std::string& path, const CarData& data, std::string* error) {
  return WriteRecordFile(path, CarDataRecord(data), error);
}
bool WriteVideoConfigFile(const std::string& path, std::uint32_t format, std::uint32_t framesPerSecond,
                          std::uint32_t quality, std::string* error) {
  return WriteRecordFileTwice(path, VideoConfigRecord(format, framesPerSecond, quality), error);
}
bool WriteRearCamFile(const std::string& path, bool disabled, std::string* error) {
  return WriteRecordFileTwice(path, RearCamRecord(disabled), error);
}
bool WriteRecAudioFile(const std::string& path, bool on, std::string* error) {
  return WriteRecordFileTwice(path, RecAudioRecord(on), error);
}
bool WriteVideoNormFile(const std::string& path, bool pal, std::string* error) {
  return WriteRecordFile(path, VideoNormRecord(pal), error);
}
bool WriteDstFile(const std::string& path, bool on, std::string* error) {
  return WriteRecordFile(path, DstRecord(on), error);
}
bool WriteCarTimeFile(const std::string& path, TimeSeconds time, std::string* error) {
  const std::string record = CarTimeRecord(time);
  // Tested before any write, so files already on the card stay as they are.
  if (record.empty()) return Fail(error, "the date lies outside the years the recorder can store (1900-2155)");
  return WriteRecordFileTwice(path, record, error);
}
bool WriteCameraScript(const std::string& path, const CameraValues& values, int index, std::string* error) {
  // `index` is the sensitivity step, not the register value; the test must precede the cast to an
  // unsigned index.
  if (index < 0 || index >= int(values.size()))
    return Fail(error, "no camera sensitivity step " + std::to_string(index));
  return WriteRecordFileTwice(path, CameraScript(values[std::size_t(index)]), error);
}
bool WriteGsensorFile(const std::string& path, int level, int mode, const GsensorThresholds& table,
                      std::string* error) {
  const std::string record = GsensorRecord(level, mode, table);
  if (record.empty())
    return Fail(error, "no G-sensor level " + std::to_string(level) + " in mode " + std::to_string(mode));
  return WriteRecordFileTwice(path, record, error);
}
bool WriteGsensor2File(const std::string& path, int level, int mode, std::string* error) {
  const std::string record = Gsensor2Record(level, mode);
  if (record.empty())
    return Fail(error, "no G-sensor level " + std::to_string(level) + " in mode " + std::to_string(mode));
  return WriteRecordFileTwice(path, record, error);
}
// Writes an empty file; one already at the path is replaced and loses its content.
bool CreateMarkerFile(const std::string& path, std::string* error) { return WriteFileAtomic(path, {}, error); }

// Both files must describe the same level and mode, since reading the level back needs the mode
// from the second. A failure stops the sequence, and the files after it are not written.
bool WriteSensorFiles(const std::string& carSetFolder, int level, int mode, const GsensorThresholds& table,
                      std::string* error) {
  return WriteGsensorFile(carSetFolder + carset::kSensor, level, mode, table, error) &&
         WriteGsensor2File(carSetFolder + carset::kSensor2, level, mode, error);
}

// Any camera number other than 2 is handled as camera 1.
bool WriteCameraScripts(const std::string& carSetFolder, int camera, const CameraValues& values, int index,
                        std::string* error) {
  if (camera == 2) return WriteCameraScript(carSetFolder + carset::kCamera2, values, index, error);
  return WriteCameraScript(carSetFolder + carset::kCamera1, values, index, error) &&
         WriteCameraScript(carSetFolder + carset::kCamera1A, values, index, error);
}

bool WriteDefaultConfigFiles(const std::string& cardRoot, const CameraValues& camera1, const CameraValues& camera2,
                             const GsensorThresholds& table, std::string* error) {
  std::string why;
  // Without the folder none of the writes below could succeed, so this failure ends the function
  // at once, unlike those that follow.
  if (!EnsureCarSetFolder(cardRoot, &why)) return Fail(error, why);
  const std::string dir = CarSetFolder(cardRoot);
  FirstError first{error};
  // Level 0 still stores valid thresholds, those of level 3, with the enabled byte cleared.
  first(WriteSensorFiles(dir, 0, 0, table, &why), why);
  first(WriteCameraScripts(dir, 1, camera1, 0, &why), why);
  first(WriteCameraScripts(dir, 2, camera2, 0, &why), why);
  first(WriteVideoConfigFile(dir + carset::kVideoConfig, 0, 0, 0, &why), why);
  first(WriteRearCamFile(dir + carset::kRearCam, false, &why), why);
  first(WriteCarDataFile(dir + carset::kCarData, CarData{}, &why), why);
  first(WriteRecAudioFile(dir + carset::kRecAudio, false, &why), why);
  first(WriteVideoNormFile(dir + carset::kVideoNorm, false, &why), why);
  first(WriteDstFile(dir + carset::kDst, false, &why), why);
  return first.ok;
}

bool ReadRecModeFile(const std::string& path) { return FlagOrTrue(path, kRecModeMagic); }
bool ReadVideoNormFile(const std::string& path) { return FlagOrTrue(path, kVideoNormMagic); }
bool ReadRecAudioFile(const std::string& path) { return FlagOrTrue(path, kRecAudioMagic); }

// A false result does not mean `out` is empty: it may hold a damaged or short record, so check the
// result before ApplySettingsFile.
bool ReadSettingsFile(const std::string& path, std::uint8_t out[kSettingsFileBytes]) {
  std::string bytes;
  const bool taken = TakeRecord(path, kSettingsFileBytes, kSettingsSubMagic, &bytes);
  std::memset(out, 0, kSettingsFileBytes);
  std::memcpy(out, bytes.data(), std::min(bytes.size(), kSettingsFileBytes));
  return taken;
}

// Checks neither magic nor check word; the caller must have had true from ReadSettingsFile. The
// fixed words at 20 to 67 and at 72 are not copied, so `settings` keeps its own.
void ApplySettingsFile(const std::uint8_t file[kSettingsFileBytes], CardSettingsBlock* settings) {
  CardSettingsSub& s = settings->sub;
  s.videoFormat = LoadLE32(file + 4);
  s.frontFrameRate = LoadLE32(file + 8);
  s.videoQuality = LoadLE32(file + 12);
  s.parkFrameRate = LoadLE32(file + 16);
  s.parkMode = LoadLE32(file + 68);
  s.zoneOffsetCopy = LoadLE32(file + 76);
  std::memcpy(s.carPlate, file + 80, kCarPlateBytes);
  // Undo the writer's space fill, or the plate would come back with trailing blanks.
  for (std::size_t i = 4; i < kCarPlateBytes; ++i)
    if (s.carPlate[i] == ' ') s.carPlate[i] = 0;
}

// A file that is not taken gives mode 0 with outOfRange false, the same as a stored mode 0. A
// stored mode 7 gives mode 3 with outOfRange true. The level at offset 4 is not read.
GsensorModeRead ReadGsensor2File(const std::string& path) {
  std::string bytes;
  GsensorModeRead r;
  if (!TakeRecord(path, 12, kSensor2Magic, &bytes)) return r;
  const int mode = LoadLE16(bytes.data() + 6);
  r.outOfRange = mode >= kGsensorModes;
  r.mode = r.outOfRange ? kGsensorModes - 1 : mode;
  return r;
}

// `mode` is input as well as output: the caller sets it first, for instance from ReadGsensor2File,
// because this file holds only thresholds. In set 1 modes 1 and 2 have the same rows, so the mode
// could not be told from them.
void ReadGsensorFile(const std::string& path, int* mode, int* level, const ModelDefaults& defaults,
                     const GsensorThresholds& table) {
  std::string bytes;
  const Found found = ReadRecord(path, 20, kSensorMagic, &bytes);
  if (found == Found::kNothing) return;
  if (found == Found::kBadCheck) {
    *mode = defaults.gsensorCarDfValue;
    *level = defaults.gsensorCarLevelDfValue;
    return;
  }
  // Offset 10 is the enabled byte, after the magic and three 16-bit thresholds. It is tested
  // before the table search, because an Off record carries level 3's thresholds and would
  // otherwise read as level 3.
  if (bytes[10] == 0) {
    *level = 0;
    return;
  }
  if (*mode < 0 || *mode >= kGsensorModes) return;  // a mode from the settings need not be a row
  const std::array<std::uint16_t, 3> stored{LoadLE16(&bytes[4]), LoadLE16(&bytes[6]), LoadLE16(&bytes[8])};
  for (int i = 0; i < kGsensorLevels; ++i) {
    // All three axes must match. In mode 1 of set 1 a stored 128, 128, 179 is found at i = 2 and
    // gives level 3.
    if (table[std::size_t(*mode)][std::size_t(i)] == stored) {
      *level = i + 1;
      return;
    }
  }
}

int ReadCameraScript(const std::string& path, const CameraValues& values) {
  std::string bytes;
  if (!ReadFilePrefix(path, kMaxScriptBytes, &bytes)) return kDefaultCameraIndex;
  int n = kDefaultCameraIndex;
  // The result can be ignored because a failed scan leaves `n` at the default.
  ScanScriptNumber(bytes, &n);
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (values[i] == n) {
      n = int(i);
      // `n` now holds an index, not a register value, so the search must stop before comparing it
      // with further values.
      break;
    }
  }
  // Keeps the result a valid index into `values`, whatever number the script held.
  return n >= 0 && n < int(values.size()) ? n : kDefaultCameraIndex;
}
