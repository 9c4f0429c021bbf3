/*
 * Checks, down to the byte, how the 512-byte settings sector of a recorder card is saved, loaded
 * and refused. CardImage builds a small card file and maps it to a disk number; the save and load
 * calls, ReadSector and DiskDigest all reach the card through such a number. FullBlock gives a
 * record in host order and FullBlockOnCard gives the same record as raw bytes, so a change to one
 * needs the matching change in the other. The disk map outlives a single call, so a test maps its
 * image before using the number and clears the map when it is done. The last two tests cover the
 * plate and time zone encodings, mostly in memory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>

#include "config/core/CardSettings.h"
#include "config/core/TimeZones.h"
#include "engine/storage/ByteOrder.h"
#include "engine/storage/CardLayout.h"
#include "engine/storage/CardRecords.h"
#include "player/core/CardPassword.h"
#include "platform/DiskRegistry.h"
#include "tests/support/LoopDevice.h"
#include "tests/support/TempDir.h"
#include "tools/fixture/CardFixture.h"

namespace {

// The image file is mapped here; tests that also attach loop devices map those at kDisk + 1 and
// kDisk + 2, so the numbers do not collide.
constexpr int kDisk = 6;
constexpr std::uint32_t kCardId = 0x5A17C0DE;

// A small card image: both header copies, and the settings sector as given.
std::string CardImage(const TempDir& dir, std::vector<std::uint8_t> sector = {}, bool header2 = true,
                      bool headers = true) {
  CardFixture card;
  card.cardId = kCardId;
  card.blockCount = 1;
  card.writeHeader1 = headers;
  // With headers false both copies are left out, whatever header2 says; header2 false alone gives
  // a card with just the first copy.
  card.writeHeader2 = headers && header2;
  card.settingsSector = std::move(sector);
  const std::string path = dir.File("card.img");
  std::string error;
  EXPECT_TRUE(WriteCardImage(card, path, &error)) << error;
  MapDisk(kDisk, path);
  return path;
}

// FNV-1a over every byte of the disk, and its size.
std::pair<std::uint64_t, std::int64_t> DiskDigest(int disk) {
  CStoReader r;
  EXPECT_TRUE(r.OpenDrive(disk, CStoReader::kRead));
  std::int64_t size = 0;
  // The seek to the end yields the size, and the second seek rewinds, since the loop below reads
  // on from the current position.
  EXPECT_TRUE(r.Seek(0, CStoReader::kEnd, &size) && r.Seek(0));
  std::vector<std::uint8_t> chunk(1 << 20);
  std::uint64_t h = 14695981039346656037ull;
  for (std::int64_t at = 0; at < size; at += std::int64_t(chunk.size())) {
    // The last chunk is shorter when the size is not a multiple of 1 MiB, so no read runs past the
    // end of the disk.
    const auto n = std::size_t(std::min<std::int64_t>(size - at, std::int64_t(chunk.size())));
    if (!r.Read(chunk.data(), n)) {
      ADD_FAILURE() << "read at " << at;
      break;
    }
    for (std::size_t i = 0; i < n; ++i) h = (h ^ chunk[i]) * 1099511628211ull;
  }
  return {h, size};
}

std::vector<std::uint8_t> ReadSector(int disk, std::int64_t at = card::kSettingsSector) {
  std::vector<std::uint8_t> raw(512);
  CStoReader r;
  EXPECT_TRUE(r.OpenDrive(disk, CStoReader::kRead) && r.Seek(at) && r.Read(raw.data(), 512));
  return raw;
}

void Put32BE(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) { StoreBE32(b.data() + at, v); }
// Copies the host's own byte order, so it gives little-endian bytes on a little-endian host;
// Put32BE is independent of the host.
void Put32LE(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) { std::memcpy(b.data() + at, &v, 4); }

// A record with every field set, as the configuration dialog leaves it.
CardSettingsBlock FullBlock() {
  CardSettingsBlock b;
  InitCardSettings(&b, kCardId);
  // Values go in as plain host integers. The conversion to card order is left to SaveCardSettings,
  // and the two magics and checks are not set here by hand.
  b.sub.videoFormat = 1;
  b.sub.frontFrameRate = 30;
  b.sub.videoQuality = 2;
  b.sub.parkFrameRate = 5;
  b.sub.parkMode = 49;
  b.sub.fixedWord = 1;
  SetCardZone(&b, 10);  // +05:45
  EncodeCarPlate(&b, "AB123", false, -1);
  SetFieldText(b.userName[0], "admin");
  SetFieldText(b.password[0], "Secret42");
  SetFieldText(b.userName[1], "driver");
  b.speedUnit = 1;
  // Four digits without a terminator fill the field, so it must be compared by length and not as a
  // C string.
  std::memcpy(b.playbackPassword, "1234", 4);
  for (int i = 0; i < 16; ++i) b.recorderPasswords[i] = std::uint8_t(i % 10);
  b.reserved[100] = 0x5C;  // kept as read
  return b;
}

// The bytes FullBlock must give on the card, laid out from the field table.
std::vector<std::uint8_t> FullBlockOnCard() {
  std::vector<std::uint8_t> e(512, 0);
  std::memset(e.data(), 0xAB, 4);
  // The inner magic is little-endian while the settings words after it are big-endian. The two
  // check words and the offset at 184 are little-endian too.
  Put32LE(e, 4, 0xABCDAA55);
  Put32BE(e, 8, 1);
  Put32BE(e, 12, 30);
  Put32BE(e, 16, 2);
  Put32BE(e, 20, 5);
  // Twelve words, at 24 to 68, which FullBlock does not set by name: their value of 10 comes from
  // the defaults of InitCardSettings.
  for (std::size_t at = 24; at < 72; at += 4) Put32BE(e, at, 10);
  Put32BE(e, 72, 49);
  Put32BE(e, 76, 1);
  // Offsets are stored with 12 hours added, so that zones west of Greenwich stay positive: +05:45
  // is 20700 s, stored as 63900. The copy here is big-endian, the one at 184 little-endian.
  Put32BE(e, 80, 20700 + 43200);
  const std::uint8_t plate[] = {0x8A, 'B', '1', '2', '3'};
  std::memcpy(e.data() + 84, plate, sizeof plate);
  // The inner check covers bytes 4 to 107, so it must come after the plate and the settings words.
  // The accounts from 108 on lie outside it.
  Put32LE(e, 104, XorCheck(e.data() + 4, 104));
  // Both user names come first, 16 bytes each at 108 and 124, then both passwords at 140 and 156;
  // the second password stays empty.
  std::memcpy(e.data() + 108, "admin", 5);
  std::memcpy(e.data() + 124, "driver", 6);
  std::memcpy(e.data() + 140, "Secret42", 8);
  Put32BE(e, 172, 18);  // hour group of +5
  Put32BE(e, 176, 1);
  std::memcpy(e.data() + 180, "1000", 4);
  Put32LE(e, 184, 20700 + 43200);
  std::memcpy(e.data() + 188, "1234", 4);
  for (int i = 0; i < 16; ++i) e[std::size_t(192 + i)] = std::uint8_t(i % 10);
  // The reserved area starts at 208, right after the sixteen recorder password digits, so
  // reserved[100] lands at 308.
  e[308] = 0x5C;
  Put32BE(e, 504, kCardId);
  // The outer check spans the whole sector, inner check included, so it has to be computed last.
  Put32LE(e, 508, XorCheck(e.data(), 512));
  return e;
}

}  // namespace

TEST(CardSettings, SaveWritesTheRecordByteForByteAndLoadGivesItBack) {
  TempDir dir;
  CardImage(dir);
  CardSettingsBlock block = FullBlock();
  std::string error;
  ASSERT_TRUE(SaveCardSettings(kDisk, &block, &error)) << error;
  // Comparing with bytes laid out by hand catches a mistake made alike in saving and loading,
  // which the round trip below would hide.
  EXPECT_EQ(ReadSector(kDisk), FullBlockOnCard());
  EXPECT_EQ(block.sub.frontFrameRate, 30u) << "the caller's block stays in host order";
  EXPECT_EQ(block.sub.magic, kSettingsSubMagic);
  EXPECT_EQ(block.check, LoadLE32(FullBlockOnCard().data() + 508));

  CardSettingsBlock back;
  ASSERT_TRUE(LoadCardSettings(kDisk, &back));
  EXPECT_EQ(std::memcmp(&back, &block, sizeof back), 0);
  EXPECT_EQ(DecodeCarPlate(back, false).text, "AB123");
  EXPECT_EQ(FieldText(back.password[0]), "Secret42");
  ClearDisks();
}

// Damages a good record in one way per case. Loading has two levels: a bad outer check, magic,
// card id or header rejects the whole record and leaves defaults, while a bad inner check alone
// still succeeds with the accounts but drops bytes 4 to 107.
TEST(CardSettings, LoadTakesOnlyAValidRecordOfThisCard) {
  const std::vector<std::uint8_t> good = FullBlockOnCard();
  struct Case {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    bool header2 = true;
    bool result;
    bool settingsKept;  // bytes 4-107 as saved (else zero or defaults)
    bool accountsKept;
    std::uint32_t cardId = kCardId;
  };
  // Renews the outer check after the damage, so that a case fails for the reason it names and not
  // for a stale check.
  auto restamp = [](std::vector<std::uint8_t>& s) { Put32LE(s, 508, XorCheck(s.data(), 512)); };
  const Case cases[] = {
      {"valid", [](auto&) {}, true, true, true, true},
      {"inner check bad, outer good", [&](auto& s) { s[90] ^= 1; restamp(s); }, true, true, false, true},
      {"outer check bad", [](auto& s) { s[508] ^= 1; }, true, false, false, false},
      {"wrong magic", [&](auto& s) { s[0] = 0xAC; restamp(s); }, true, false, false, false},
      {"other card's id", [&](auto& s) { Put32BE(s, 504, 77); restamp(s); }, true, false, false, false},
      {"header copy 2 damaged", [](auto&) {}, false, false, false, false},
      {"never written", [](auto& s) { s.assign(512, 0); }, true, false, false, false},
  };
  for (const auto& c : cases) {
    TempDir dir;
    std::vector<std::uint8_t> sector = good;
    c.damage(sector);
    CardImage(dir, sector, c.header2);
    CardSettingsBlock b;
    EXPECT_EQ(LoadCardSettings(kDisk, &b), c.result) << c.name;
    // Even a refused load leaves a usable block: the magic is set and the id is the one in the
    // card's header.
    EXPECT_EQ(b.magic, kCardSettingsMagic) << c.name;
    EXPECT_EQ(b.cardId, c.cardId) << c.name << ": the header's id either way";
    EXPECT_EQ(b.sub.videoFormat, c.settingsKept ? 1u : 0u) << c.name;
    // Three outcomes: 30 as saved, 0 when just the inner part was dropped and zeroed, 15 when the
    // whole record was refused and defaults were filled in.
    EXPECT_EQ(b.sub.frontFrameRate, c.settingsKept ? 30u : c.result ? 0u : 15u) << c.name;
    EXPECT_EQ(DecodeCarPlate(b, false).text, c.settingsKept ? "AB123" : "") << c.name;
    EXPECT_EQ(FieldText(b.userName[0]), c.accountsKept ? "admin" : "") << c.name;
    // The offset survives a bad inner check because it is read from byte 184, outside the inner
    // range. After a refusal the first entry of the hour table applies.
    EXPECT_EQ(CardZoneOffset(b), c.accountsKept ? 20700 : TimeZoneHourTable()[0] * 3600) << c.name;
  }
  CardSettingsBlock b;
  ClearDisks();
  EXPECT_FALSE(LoadCardSettings(kDisk, &b)) << "unmapped disk";
  // With no header to take an id from, the block gets the fallback id 10000.
  EXPECT_EQ(b.cardId, 10000u);
}

// Without a header the sector at the settings position belongs to someone else's data, so the save
// must refuse before it writes.
TEST(CardSettings, SaveRefusesADiskThatIsNotARecorderCard) {
  TempDir dir;
  std::vector<std::uint8_t> userData(512, 0x42);
  CardImage(dir, userData, true, /*headers=*/false);
  CardSettingsBlock block = FullBlock();
  std::string error;
  EXPECT_FALSE(SaveCardSettings(kDisk, &block, &error));
  EXPECT_NE(error.find("no recorder card header"), std::string::npos) << error;
  EXPECT_EQ(ReadSector(kDisk), userData) << "the disk's own data stays";
  ClearDisks();
  EXPECT_FALSE(SaveCardSettings(kDisk, &block, &error)) << "unmapped disk";
}

TEST(CardSettings, RoundTripOnBlockDevices) {
  TempDir dir;
  const std::string image = CardImage(dir);
  LoopDevice loop;
  const std::string why = loop.Attach(image);
  if (!why.empty()) GTEST_SKIP() << why;
  // The same image is now reachable twice, as a plain file under kDisk and as a block device under
  // this number.
  MapDisk(kDisk + 1, loop.device());
  CardSettingsBlock block = FullBlock();
  std::string error;
  ASSERT_TRUE(SaveCardSettings(kDisk + 1, &block, &error)) << error;
  EXPECT_EQ(ReadSector(kDisk + 1), FullBlockOnCard());
  CardSettingsBlock back;
  EXPECT_TRUE(LoadCardSettings(kDisk + 1, &back));
  EXPECT_EQ(std::memcmp(&back, &block, sizeof back), 0);

  // A write-protected card still gives its accounts, so its password is still asked for.
  LoopDevice readOnly;
  // Attached read-only to the same image, so it shows the record just saved through the first
  // device. A failure here is an error and not a skip, as loop devices have already proved to
  // work.
  ASSERT_EQ(readOnly.Attach(image, true), "");
  MapDisk(kDisk + 2, readOnly.device());
  CardSettingsBlock locked;
  EXPECT_TRUE(LoadCardSettings(kDisk + 2, &locked));
  EXPECT_TRUE(IsProtected(CardAccountsOf(locked)));
  EXPECT_FALSE(SaveCardSettings(kDisk + 2, &locked, &error));
  EXPECT_FALSE(error.empty());
  ClearDisks();
}

TEST(CardSettings, AFailedWriteLeavesEveryByteOfTheCard) {
  // Cards cut short: both header copies are there, the settings sector is not.
  const std::int64_t ends[] = {card::kSettingsSector, card::kSettingsSector - card::kBlockSize};
  for (const std::int64_t end : ends) {
    TempDir dir;
    const std::string image = CardImage(dir);
    // The file is cut before it is attached, so the loop device takes the shortened size; the
    // assertion on before.second confirms that.
    std::filesystem::resize_file(image, std::uintmax_t(end));
    LoopDevice loop;
    const std::string why = loop.Attach(image);
    if (!why.empty()) GTEST_SKIP() << why;
    MapDisk(kDisk + 1, loop.device());
    const std::vector<std::uint8_t> sector0 = ReadSector(kDisk + 1, 0);
    const auto before = DiskDigest(kDisk + 1);
    ASSERT_EQ(before.second, end);
    CardSettingsBlock block = FullBlock();
    std::string error;
    EXPECT_FALSE(SaveCardSettings(kDisk + 1, &block, &error)) << "ends at " << end;
    // An error about the write shows that the header check passed and that the save failed at the
    // step meant to be tested.
    EXPECT_NE(error.find("write"), std::string::npos) << error;
    // Sector 0 is compared on its own, so a write that landed at the start of the disk is named
    // directly and not just as a changed digest.
    EXPECT_EQ(ReadSector(kDisk + 1, 0), sector0) << "ends at " << end;
    EXPECT_EQ(DiskDigest(kDisk + 1), before) << "ends at " << end;
    ClearDisks();
  }
}

// Byte 84 holds 0x80 plus a number. In the plain form that is the first character's index, digits
// 0 to 9 and then letters: '7' gives 0x87 and 'A' gives 0x8A. In the Chinese form it is the
// province, with 0x7F (0x80 - 1) for none, and the whole plate text follows from byte 85.
TEST(CardSettings, PlateCodeOfByte84) {
  struct Case {
    const char* plate;
    bool chinese;
    int province;
    std::vector<std::uint8_t> bytes;  // bytes 84.. (the rest zero)
    const char* decoded;
    int decodedProvince;
  };
  const Case cases[] = {
      {"AB123", false, -1, {0x8A, 'B', '1', '2', '3'}, "AB123", -1},
      {"7XY", false, -1, {0x87, 'X', 'Y'}, "7XY", -1},
      {"ab1", false, -1, {'a', 'b', '1'}, "ab1", -1},  // not a coded character: stays as typed
      {"AB123", true, 3, {0x83, 'A', 'B', '1', '2', '3'}, "AB123", 3},
      {"AB123", true, -1, {0x7F, 'A', 'B', '1', '2', '3'}, "AB123", -1},
      {"AB123", true, 200, {0x7F, 'A', 'B', '1', '2', '3'}, "AB123", -1},  // no code for it: none
      {"", false, -1, {}, "", -1},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", false, -1,
       {0x8A, 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 'Q', 'R', 'S'},
       "ABCDEFGHIJKLMNOPQRS", -1},  // cut so the field stays terminated
  };
  for (const auto& c : cases) {
    CardSettingsBlock b;
    InitCardSettings(&b, 1);
    // Filled with junk first, so that bytes the encoder fails to clear behind a short plate show
    // up against the zero-padded expectation.
    std::memset(b.sub.carPlate, 0x55, sizeof b.sub.carPlate);
    EncodeCarPlate(&b, c.plate, c.chinese, c.province);
    std::vector<std::uint8_t> expected = c.bytes;
    expected.resize(kCarPlateBytes, 0);
    EXPECT_EQ(std::vector<std::uint8_t>(b.sub.carPlate, b.sub.carPlate + kCarPlateBytes), expected) << c.plate;
    const CarPlate back = DecodeCarPlate(b, c.chinese);
    EXPECT_EQ(back.text, c.decoded) << c.plate;
    EXPECT_EQ(back.provinceIndex, c.decodedProvince) << c.plate;
  }
  // Records made by the other interface, and codes beyond the 36 characters.
  CardSettingsBlock b;
  InitCardSettings(&b, 1);
  // Province 40 is stored as 0xA8, past the last character index of 35, so the plain decoder
  // leaves it out and returns the text alone.
  EncodeCarPlate(&b, "AB123", true, 40);
  EXPECT_EQ(DecodeCarPlate(b, false).text, "AB123") << "a province code is no character";
  EncodeCarPlate(&b, "AB123", false, -1);
  // The coded 'A' (0x8A) reads as province 10 here, so the plate loses its first character.
  EXPECT_EQ(DecodeCarPlate(b, true).text, "B123");
  EXPECT_EQ(DecodeCarPlate(b, true).provinceIndex, 10);
  std::memset(b.sub.carPlate, 'Z', sizeof b.sub.carPlate);  // no terminator anywhere
  EXPECT_EQ(DecodeCarPlate(b, false).text, std::string(20, 'Z'));
  std::memset(b.userName[1], 'u', 16);
  EXPECT_EQ(FieldText(b.userName[1]), std::string(16, 'u'));
}

TEST(CardSettings, ZoneFieldsAndTheOffsetTheyGive) {
  CardSettingsBlock b;
  InitCardSettings(&b, 1);
  EXPECT_FALSE(IsProtected(CardAccountsOf(b)));
  SetCardZone(&b, 23);  // +13:00
  // 13 hours are 46800 s, plus 43200 gives 90000. The hour groups end at +12, so +13 shares group
  // 25 and the exact offset survives only in the stored value.
  EXPECT_EQ(b.zoneOffset, 90000u);
  EXPECT_EQ(b.sub.zoneOffsetCopy, 90000u);
  EXPECT_EQ(b.hourGroup, 25u);
  EXPECT_EQ(std::string(b.zoneMarker, 4), "1000");
  EXPECT_EQ(CardZoneOffset(b), 13 * 3600);

  struct Case {
    const char* name;
    bool marker;
    std::uint32_t stored, hourGroup;
    std::int32_t offset;
  };
  // The stored value counts when the marker is present and the value is in range: 34200 - 43200 =
  // -9000, or -02:30. Otherwise the hour group decides, where 13 is -12 h, 14 is +1 h and 25 is
  // +12 h; a group outside the table falls back to its first entry.
  const Case cases[] = {
      {"marker: the stored value", true, 34200, 25, -9000},
      {"no marker: the hour group (+13 is group 25, +12 h)", false, 90000, 25, 12 * 3600},
      {"no marker, group 13", false, 0, 13, -12 * 3600},
      {"stored value beyond +14:00: the hour group", true, 0xFFFFFFFF, 14, 3600},
      {"hour group beyond the table: the local zone", false, 0, 99, TimeZoneHourTable()[0] * 3600},
  };
  for (const auto& c : cases) {
    // Four '1' characters are accepted as a marker as well, although SetCardZone writes "1000".
    std::memset(b.zoneMarker, c.marker ? '1' : 0, 4);
    b.zoneOffset = c.stored;
    b.hourGroup = c.hourGroup;
    EXPECT_EQ(CardZoneOffset(b), c.offset) << c.name;
  }

  // Without a card: defaults with id 0, hour group and speed unit kept, the given offset.
  b.speedUnit = 2;
  b.hourGroup = 14;
  // A password on the second account alone is enough to make the card protected.
  std::memset(b.password[1], 'p', kAccountFieldBytes);  // no terminator: the field's 16 bytes
  EXPECT_TRUE(IsProtected(CardAccountsOf(b)));
  EXPECT_EQ(CardAccountsOf(b).password[1], std::string(16, 'p'));
  ResetCardSettingsWithoutCard(&b, -9000);
  EXPECT_EQ(b.cardId, 0u);
  EXPECT_EQ(b.speedUnit, 2u);
  EXPECT_EQ(b.hourGroup, 14u);
  EXPECT_EQ(b.zoneOffset, 34200u);
  // Group 14 by itself would give 3600, so this result shows that the reset also sets the marker,
  // which the last case above had cleared.
  EXPECT_EQ(CardZoneOffset(b), -9000);
  EXPECT_FALSE(IsProtected(CardAccountsOf(b)));

  TempDir dir;
  CardImage(dir);
  // Saving does not compare the block's id with the card's, so a block with id 0 is written; the
  // mismatch is noticed on loading, which then reports the header's id.
  ASSERT_TRUE(SaveCardSettings(kDisk, &b));
  CardSettingsBlock back;
  EXPECT_FALSE(LoadCardSettings(kDisk, &back)) << "card id 0 is not this card's";
  EXPECT_EQ(back.cardId, kCardId);
  ClearDisks();
}
