#pragma once
// A FAT32 file system made by mkfs.fat, run as a program with an argument
// list. The caller has checked the disk and closed its own handle: mkfs.fat
// opens the device exclusively itself.

#include <cstdint>
#include <string>

struct FatVolume {
  std::string device;        // the whole disk's node (or an image file)
  std::int64_t firstSector;  // where the partition starts, in the disk's sectors
  std::int64_t sectors;      // its length
  std::uint32_t sectorSize = 512;
};

// Writes the file system into the partition. False with `error` saying
// why (mkfs.fat missing, or what it printed when it failed).
[[nodiscard]] bool MakeFat32(const FatVolume& volume, std::string* error);
