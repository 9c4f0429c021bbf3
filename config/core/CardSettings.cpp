/*
 * Loads, checks, edits and writes the card's settings record. A load verifies the raw sector
 * first, then converts it to host order, and falls back to defaults when a test fails. A save goes
 * the opposite way on a copy: it converts to card order, sets the magic words and then the check
 * words. The helpers for texts, plate and zone touch only the block in memory.
 */
#include "config/core/CardSettings.h"

#include <algorithm>
#include <cstring>

#include "config/core/TimeZones.h"
#include "engine/storage/ByteOrder.h"
#include "engine/storage/CardHeaderIo.h"
#include "engine/storage/CardLayout.h"
#include "engine/storage/CardRecords.h"

namespace {

constexpr char kPlateCodeChars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::size_t kPlateCodeCount = sizeof kPlateCodeChars - 1;
constexpr std::uint8_t kNoProvinceCode = 0x7F;
constexpr char kZoneMarker[4] = {'1', '0', '0', '0'};
// Stored zone values that name a zone: -12:00 to +14:00.
constexpr std::uint32_t kMaxStoredZone = kZoneValueBias + 14 * 3600;

constexpr char kNoCardHeaderText[] = "the disk holds no recorder card header; its settings were not written";

bool HasCardHeader(CStoReader& disk) {
  CardHeader h;
  return ReadCardHeaderCopy(disk, &h, card::kHeaderCopy1) || ReadCardHeaderCopy(disk, &h, card::kHeaderCopy2);
}

}  // namespace

void InitCardSettings(CardSettingsBlock* block, std::uint32_t cardId) {
  std::memset(block, 0, sizeof *block);
  block->magic = kCardSettingsMagic;
  block->sub.frontFrameRate = 15;
  std::fill(std::begin(block->sub.fixedWords), std::end(block->sub.fixedWords), 10u);
  block->cardId = cardId;
}

bool LoadCardSettings(CStoReader& disk, CardSettingsBlock* block) {
  CardHeader header;
  const bool headerOk = ReadCardHeader(disk, &header);
  std::uint8_t raw[512] = {};
  const bool readOk = disk.Seek(card::kSettingsSector) && disk.Read(raw, sizeof raw);
  // Judged on the raw bytes before the inner block may be zeroed below, since that zeroing could
  // change the XOR and make a good outer check fail.
  const bool valid = headerOk && readOk && HasMagic(raw, kSettingsMagic) && XorCheck(raw, 512) == LoadLE32(raw + 508);
  // A damaged inner block loses only the settings it holds, not the accounts.
  if (XorCheck(raw + 4, sizeof(CardSettingsSub)) != LoadLE32(raw + 104))
    std::memset(raw + 4, 0, sizeof(CardSettingsSub));
  std::memcpy(block, raw, sizeof raw);
  SwapCardSettings(block);
  // A sector that passes its checks but carries another card's id is replaced by defaults as well,
  // under the header's id.
  if (valid && block->cardId == header.cardId) return true;
  InitCardSettings(block, header.cardId);
  return false;
}

bool LoadCardSettings(int drive, CardSettingsBlock* block) {
  CStoReader disk;
  if (!disk.OpenDrive(drive, CStoReader::kRead)) {
    InitCardSettings(block, kFallbackCardId);
    return false;
  }
  return LoadCardSettings(disk, block);
}

bool SaveCardSettings(CStoReader& disk, CardSettingsBlock* block, std::string* error) {
  if (!HasCardHeader(disk)) {
    if (error) *error = kNoCardHeaderText;
    return false;
  }
  block->magic = kCardSettingsMagic;
  CardSettingsBlock stored = *block;
  // Both checks are taken over card byte order, so the swap comes first; the outer check covers
  // the inner one and must be computed last.
  SwapCardSettings(&stored);
  stored.sub.magic = kSettingsSubMagic;
  stored.sub.check = XorCheck(&stored.sub, sizeof stored.sub);
  stored.check = XorCheck(&stored, sizeof stored);
  block->sub.magic = stored.sub.magic;
  block->sub.check = stored.sub.check;
  block->check = stored.check;
  // The write goes to the sector's own offset or nowhere.
  if (!disk.Seek(card::kSettingsSector) || !disk.Write(&stored, sizeof stored) || !disk.Sync()) {
    if (error) *error = disk.LastError();
    return false;
  }
  return true;
}

bool SaveCardSettings(int drive, CardSettingsBlock* block, std::string* error) {
  CStoReader disk;
  if (!disk.OpenDrive(drive, CStoReader::kReadWrite)) {
    if (error) *error = disk.LastError();
    return false;
  }
  return SaveCardSettings(disk, block, error);
}

bool CanSaveCardSettings(int drive, std::string* error) {
  CStoReader disk;
  if (!disk.OpenDrive(drive, CStoReader::kReadWrite)) {
    if (error) *error = disk.LastError();
    return false;
  }
  if (HasCardHeader(disk)) return true;
  if (error) *error = kNoCardHeaderText;
  return false;
}

std::string FieldText(const char* field, std::size_t size) { return std::string(field, strnlen(field, size)); }

// size must be at least 1, and text must not point into the field, which is cleared first. A
// 16-character name in a 16-byte field keeps 15 characters and returns false.
bool SetFieldText(char* field, std::size_t size, std::string_view text) {
  std::memset(field, 0, size);
  const std::size_t n = std::min(text.size(), size - 1);
  std::memcpy(field, text.data(), n);
  return n == text.size();
}

CardAccounts CardAccountsOf(const CardSettingsBlock& block) {
  CardAccounts a;
  for (int k = 0; k < 2; ++k) {
    a.userName[k] = FieldText(block.userName[k]);
    a.password[k] = FieldText(block.password[k]);
  }
  return a;
}

void EncodeCarPlate(CardSettingsBlock* block, std::string_view plate, bool chinese, int provinceIndex) {
  char* field = block->sub.carPlate;
  if (chinese) {
    SetFieldText(field + 1, kCarPlateBytes - 1, plate);
    // Province 3 gives 0x83 in byte 0, followed by up to 18 plate characters and the terminator.
    const bool hasProvince = provinceIndex >= 0 && provinceIndex < 0x80;
    field[0] = char(hasProvince ? 0x80 + provinceIndex : kNoProvinceCode);
    return;
  }
  SetFieldText(field, kCarPlateBytes, plate);
  const char* at = plate.empty() ? nullptr : std::strchr(kPlateCodeChars, plate.front());
  // strchr also matches the list's terminator when the plate starts with a zero byte; testing *at
  // rules that out. A plate "B12" is stored as 0x8B, '1', '2', because B has place 11.
  if (at && *at) field[0] = char(0x80 + (at - kPlateCodeChars));
}

CarPlate DecodeCarPlate(const CardSettingsBlock& block, bool chinese) {
  const char* field = block.sub.carPlate;
  const auto code = std::uint8_t(field[0]);
  const std::string rest = FieldText(field + 1, kCarPlateBytes - 1);
  // The same byte reads differently per interface: 0x8B is province 11 here but the letter B
  // further down. With the Chinese interface, an uncoded first byte falls through to the plain
  // text.
  if (chinese && (code >= 0x80 || code == kNoProvinceCode)) return {rest, code >= 0x80 ? code - 0x80 : -1};
  if (code < 0x80) return {FieldText(field, kCarPlateBytes), -1};
  // A code beyond the 36 characters is a province written by the Chinese interface.
  const std::size_t place = code - 0x80u;
  return {place < kPlateCodeCount ? kPlateCodeChars[place] + rest : rest, -1};
}

void SetCardZone(CardSettingsBlock* block, int row) {
  if (row < 0 || row >= kTimeZoneCount) row = kLocalTimeZoneRow;
  const std::uint32_t stored = StoredZoneValue(row);
  block->zoneOffset = stored;
  block->sub.zoneOffsetCopy = stored;
  block->hourGroup = std::uint32_t(TimeZoneTable()[std::size_t(row)].hourGroup);
  // An existing marker is kept, as any nonzero first byte already lets CardZoneOffset use the
  // stored offset.
  if (block->zoneMarker[0] == 0) std::memcpy(block->zoneMarker, kZoneMarker, 4);
}

std::int32_t CardZoneOffset(const CardSettingsBlock& block) {
  // A stored 46800 gives 3600, one hour east, and 0 gives -43200. Values above 93600 are no zone
  // and fall back to the hour group.
  if (block.zoneMarker[0] != 0 && block.zoneOffset <= kMaxStoredZone)
    return std::int32_t(block.zoneOffset) - kZoneValueBias;
  const std::uint32_t group = block.hourGroup < std::uint32_t(kTimeZoneHourGroups) ? block.hourGroup : 0;
  return TimeZoneHourTable()[group] * 3600;
}

void ResetCardSettingsWithoutCard(CardSettingsBlock* block, std::int32_t zoneOffsetSeconds) {
  // Saved first because InitCardSettings zeroes the whole block.
  const std::uint32_t hourGroup = block->hourGroup, speedUnit = block->speedUnit;
  InitCardSettings(block, 0);
  block->hourGroup = hourGroup;
  block->speedUnit = speedUnit;
  std::memcpy(block->zoneMarker, kZoneMarker, 4);
  // Added in 64 bits so that no offset can overflow; one below -12:00 is stored as 0.
  block->zoneOffset = std::uint32_t(std::max<std::int64_t>(0, std::int64_t(zoneOffsetSeconds) + kZoneValueBias));
}
