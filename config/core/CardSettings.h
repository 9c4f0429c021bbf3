#pragma once
// The card's settings sector: one 512-byte record at 0xC000000 holding the
// recording settings, the two user accounts that guard the card in the
// viewer, the time-zone data and the recorder's digit passwords.
//
// On the card the u32 fields at bytes 8-83, 172, 176 and 504 are big-endian
// (SwapCardSettings converts them); the zone offset at 184 is little-endian;
// the magic words and both check words are kept as stored. In memory the
// record is in host order. Texts are single-byte and zero-terminated within
// their field; readers never look past a field, terminated or not.
//
// The routines run on the calling thread and block on the disk.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/storage/StoReader.h"

// The two accounts as the sector stores them: single-byte text (the
// recorder's code page, read as Latin-1), each ended by its field.
struct CardAccounts {
  std::string userName[2];
  std::string password[2];
};

constexpr std::uint32_t kCardSettingsMagic = 0xABABABAB;
constexpr std::uint32_t kSettingsSubMagic = 0xABCDAA55;
constexpr std::size_t kCarPlateBytes = 20;
constexpr std::size_t kAccountFieldBytes = 16;  // up to 15 characters

// Bytes 4-107: the part that "tovrinsetting.cbs" repeats field for field.
struct CardSettingsSub {
  std::uint32_t magic;            // 0xABCDAA55, not swapped
  std::uint32_t videoFormat;      // index into the model's video-format list
  std::uint32_t frontFrameRate;   // frames per second
  std::uint32_t videoQuality;     // 0 High, 1 Normal, 2 Low
  std::uint32_t parkFrameRate;    // frames per second
  std::uint32_t fixedWords[12];   // always 10
  std::uint32_t parkMode;         // i: power off i x 30 min after parking; 49 never
  std::uint32_t fixedWord;        // 1 once the configuration dialog has saved
  std::uint32_t zoneOffsetCopy;   // as zoneOffset
  char carPlate[kCarPlateBytes];  // byte 0 may hold a code (bit 7 set), see DecodeCarPlate
  std::uint32_t check;            // XorCheck over the 100 bytes before it, not swapped
};

struct CardSettingsBlock {
  std::uint32_t magic;  // 0xABABABAB
  CardSettingsSub sub;
  char userName[2][kAccountFieldBytes];
  char password[2][kAccountFieldBytes];  // plain text, as the recorder keeps them
  std::uint32_t hourGroup;               // row of TimeZoneHourTable
  std::uint32_t speedUnit;               // 0 Km/h, 1 Mile/h, 2 Knot
  char zoneMarker[4];                    // "1000" once zoneOffset holds a zone
  std::uint32_t zoneOffset;              // seconds + 43200, little-endian on the card
  char playbackPassword[4];              // digits '0'..'9', or 0
  std::uint8_t recorderPasswords[16];    // four passwords of four digits 0..9
  std::uint8_t reserved[296];
  std::uint32_t cardId;  // must equal the card header's
  std::uint32_t check;   // XorCheck over the record in card order
};

static_assert(sizeof(CardSettingsSub) == 104);
static_assert(sizeof(CardSettingsBlock) == 512);
static_assert(offsetof(CardSettingsBlock, sub) == 4 && offsetof(CardSettingsBlock, userName) == 108);
static_assert(offsetof(CardSettingsBlock, hourGroup) == 172 && offsetof(CardSettingsBlock, zoneMarker) == 180);
static_assert(offsetof(CardSettingsBlock, zoneOffset) == 184 && offsetof(CardSettingsBlock, recorderPasswords) == 192);
static_assert(offsetof(CardSettingsBlock, cardId) == 504);
static_assert(offsetof(CardSettingsSub, parkMode) == 68 && offsetof(CardSettingsSub, carPlate) == 80);

// All zero, then the magic, front frame rate 15, the twelve fixed words and
// the card id. Host order, no check words.
void InitCardSettings(CardSettingsBlock* block, std::uint32_t cardId);

// Reads the sector of disk N (read access only). True when the card header
// can be read, the sector has its magic and check word and its card id is
// the header's; otherwise the block holds the defaults with the header's card
// id. A bad check of the inner block alone zeroes bytes 4-107 and keeps the rest.
[[nodiscard]] bool LoadCardSettings(int drive, CardSettingsBlock* block);
[[nodiscard]] bool LoadCardSettings(CStoReader& disk, CardSettingsBlock* block);

// Writes the block to disk N at 0xC000000 with its magic words and check
// words set; the block stays in host order and keeps them. Refused when the
// disk carries no valid card header (a disk that is not a recorder card must
// not get 512 bytes written into its data). A failure writes nothing else.
[[nodiscard]] bool SaveCardSettings(int drive, CardSettingsBlock* block, std::string* error = nullptr);
[[nodiscard]] bool SaveCardSettings(CStoReader& disk, CardSettingsBlock* block, std::string* error = nullptr);

// Whether disk N can take a settings sector: it opens for writing and
// carries a recorder card header (what SaveCardSettings insists on). False
// with the reason otherwise; nothing is written.
[[nodiscard]] bool CanSaveCardSettings(int drive, std::string* error = nullptr);

// The text of a fixed field, never read past its end.
std::string FieldText(const char* field, std::size_t size);
template <std::size_t N>
std::string FieldText(const char (&field)[N]) {
  return FieldText(field, N);
}
// Zero-fills the field and stores at most size - 1 bytes of the text, so
// the field stays terminated; false when the text had to be cut.
bool SetFieldText(char* field, std::size_t size, std::string_view text);
template <std::size_t N>
bool SetFieldText(char (&field)[N], std::string_view text) {
  return SetFieldText(field, N, text);
}

// The two accounts for the card password check (IsProtected, MatchesAccount).
CardAccounts CardAccountsOf(const CardSettingsBlock& block);

// The plate in bytes 84-103 with the code of byte 84. With the Chinese
// (P.R.C.) user interface the plate moves one byte on and byte 84 holds
// 0x80 + the province index (0x7F for none); otherwise a first character
// from "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ" is stored as 0x80 + its place.
void EncodeCarPlate(CardSettingsBlock* block, std::string_view plate, bool chinese, int provinceIndex);
struct CarPlate {
  std::string text;
  int provinceIndex = -1;  // -1: none
};
CarPlate DecodeCarPlate(const CardSettingsBlock& block, bool chinese);

// Stores zone row `row` of TimeZoneTable: the stored value at 184 and 80, the
// hour group, and the "1000" marker when none is set yet.
void SetCardZone(CardSettingsBlock* block, int row);
// The zone offset in seconds the main dialog converts card times with: from
// bytes 184-187 when the marker is set and the value is a zone (-12:00 to
// +14:00), else from the hours of the hour group (the local zone's when the
// group is not a row of TimeZoneHourTable).
std::int32_t CardZoneOffset(const CardSettingsBlock& block);

// The settings used when the configuration dialog opens without a card:
// defaults with card id 0, keeping the hour group and speed unit, the marker
// set and the zone offset given.
void ResetCardSettingsWithoutCard(CardSettingsBlock* block, std::int32_t zoneOffsetSeconds);
