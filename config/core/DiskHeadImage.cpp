#include "config/core/DiskHeadImage.h"

#include <cctype>
#include <cstring>

namespace {

constexpr std::size_t kSector = 512;
constexpr std::uint32_t kPartitionStart = 62;
constexpr std::uint32_t kPartitionSectors = 166346;
constexpr std::uint16_t kReservedSectors = 38;
constexpr std::uint32_t kFatSectors = 645;
constexpr std::uint32_t kFsInfoSector = 1;  // within the partition
constexpr std::uint32_t kBackupBoot = 6;    // within the partition
constexpr std::uint32_t kVolumeSerial = 0x14DB19C6;

void Put16(std::uint8_t* p, std::uint16_t v) { std::memcpy(p, &v, 2); }
void Put32(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, 4); }
void Signature(std::uint8_t* sector) {
  sector[510] = 0x55;
  sector[511] = 0xAA;
}

void PartitionTable(std::uint8_t* s) {
  // Not active; CHS 0/1/1 to the bytes 79 3E 15 the recorder's cards carry; type FAT32 (CHS).
  static constexpr std::uint8_t kEntry[16] = {0x00, 0x01, 0x01, 0x00, 0x0B, 0x79, 0x3E, 0x15,
                                              0x3E, 0x00, 0x00, 0x00, 0xCA, 0x89, 0x02, 0x00};
  std::memcpy(s + 446, kEntry, sizeof kEntry);
  Signature(s);
}

// Boot code (bytes 90-509) stays zero: the card is not a system disk.
void BootSector(std::uint8_t* s) {
  static constexpr std::uint8_t kJump[3] = {0xEB, 0x58, 0x90};
  std::memcpy(s, kJump, 3);
  std::memcpy(s + 3, "MSDOS5.0", 8);
  Put16(s + 11, 512);  // bytes per sector
  s[13] = 2;           // sectors per cluster
  Put16(s + 14, kReservedSectors);
  s[16] = 2;                       // FATs
  s[21] = 0xF8;                    // media
  Put16(s + 24, 63);               // sectors per track
  Put16(s + 26, 255);              // heads
  Put32(s + 28, kPartitionStart);  // hidden sectors
  Put32(s + 32, kPartitionSectors);
  Put32(s + 36, kFatSectors);
  Put32(s + 44, 2);  // root cluster
  Put16(s + 48, std::uint16_t(kFsInfoSector));
  Put16(s + 50, std::uint16_t(kBackupBoot));
  s[64] = 0x00;  // drive number
  s[66] = 0x29;  // extended boot signature
  Put32(s + 67, kVolumeSerial);
  std::memcpy(s + 71, "NO NAME    ", 11);
  std::memcpy(s + 82, "FAT32   ", 8);
  Signature(s);
}

void FsInfo(std::uint8_t* s) {
  Put32(s, 0x41615252);
  Put32(s + 484, 0x61417272);
  Put32(s + 488, 0xFFFFFFFF);  // free clusters unknown
  Put32(s + 492, 2);           // next free cluster
  Put32(s + 508, 0xAA550000);
}

void FatStart(std::uint8_t* s) {
  Put32(s, 0x0FFFFFF8);
  Put32(s + 4, 0x0FFFFFFF);
  Put32(s + 8, 0x0FFFFFFF);  // cluster 2, the root directory: end of chain
}

}  // namespace

std::vector<std::uint8_t> BuildDiskHeadImage() {
  std::vector<std::uint8_t> image(kDiskHeadImageSize, 0);
  auto sector = [&](std::uint32_t lba) { return image.data() + std::size_t(lba) * kSector; };
  PartitionTable(sector(0));
  for (std::uint32_t base : {kPartitionStart, kPartitionStart + kBackupBoot}) {
    BootSector(sector(base));
    FsInfo(sector(base + kFsInfoSector));
    Signature(sector(base + 2));  // the third boot sector: empty but signed
  }
  Signature(sector(kPartitionStart + 12));  // second sector of the boot program
  const std::uint32_t fat1 = kPartitionStart + kReservedSectors;
  FatStart(sector(fat1));
  FatStart(sector(fat1 + kFatSectors));
  return image;
}

void SetDiskHeadVolumeLabel(std::vector<std::uint8_t>* image, std::string_view label) {
  if (image->size() != kDiskHeadImageSize) return;
  char name[11];
  std::memset(name, ' ', sizeof name);
  for (std::size_t i = 0; i < label.size() && i < sizeof name; ++i)
    name[i] = char(std::toupper(static_cast<unsigned char>(label[i])));
  auto sector = [&](std::uint32_t lba) { return image->data() + std::size_t(lba) * kSector; };
  for (std::uint32_t base : {kPartitionStart, kPartitionStart + kBackupBoot}) std::memcpy(sector(base) + 71, name, 11);
  // Systems show the label entry of the root directory, not the boot sector's.
  const std::uint32_t root = kPartitionStart + kReservedSectors + 2 * kFatSectors;
  std::uint8_t* entry = sector(root);
  std::memcpy(entry, name, 11);
  entry[11] = 0x08;  // volume label
}

bool SameDiskHeadTable(const std::uint8_t* sector0, const std::vector<std::uint8_t>& image) {
  return std::memcmp(sector0 + kDiskHeadTableOffset, image.data() + kDiskHeadTableOffset, kDiskHeadTableBytes) == 0;
}
