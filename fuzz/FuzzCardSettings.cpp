// The settings-sector reader on a card image whose header copies and sector
// come from the input; flag bytes decide which magic words, card ids and
// check words are made right, so the valid paths get explored too. A record
// that loads must save and load again as saved.

#include <cstdlib>
#include <cstring>

#include "config/core/CardSettings.h"
#include "config/core/TimeZones.h"
#include "engine/storage/ByteOrder.h"
#include "engine/storage/CardLayout.h"
#include "engine/storage/CardRecords.h"
#include "fuzz/FuzzFile.h"
#include "fuzz/FuzzInput.h"
#include "platform/DiskRegistry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static FuzzFile file;
  FuzzInput in{data, size};
  const std::uint8_t flags = in.Byte();
  file.Reset(card::kSettingsSector + 512);

  std::uint8_t header[512];
  in.Take(header, 512);
  if (flags & 1) std::memcpy(header, kHeaderMagic, 4);
  if (flags & 2) StampCheck(header);
  file.WriteAt(card::kHeaderCopy1, header, 512);
  if (flags & 4) file.WriteAt(card::kHeaderCopy2, header, 512);

  std::uint8_t sector[512];
  in.Take(sector, 512);
  if (flags & 8) std::memcpy(sector, kSettingsMagic, 4);
  if (flags & 16) std::memcpy(sector + 504, header + 504, 4);
  if (flags & 32) {
    const std::uint32_t sub = XorCheck(sector + 4, 104);
    std::memcpy(sector + 104, &sub, 4);
  }
  if (flags & 64) StampCheck(sector);
  file.WriteAt(card::kSettingsSector, sector, 512);

  MapDisk(0, file.path());
  CardSettingsBlock block;
  const bool loaded = LoadCardSettings(0, &block);
  for (bool chinese : {false, true}) (void)DecodeCarPlate(block, chinese);
  (void)CardZoneOffset(block);
  (void)FindTimeZone(block.zoneOffset);
  (void)InitialZoneListEntry(block.zoneOffset, true, int(block.hourGroup));
  for (const auto& name : block.userName) (void)FieldText(name);
  if (loaded) {
    // The saved block carries the magic and check words it was written with.
    if (!SaveCardSettings(0, &block)) std::abort();
    CardSettingsBlock back;
    if (!LoadCardSettings(0, &back) || std::memcmp(&back, &block, sizeof back) != 0) std::abort();
  }
  return 0;
}
