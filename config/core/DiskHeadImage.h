#pragma once
// The first mebibyte a recorder card starts with: a partition table with one
// FAT32 partition (sectors 62 to 166,407, about 85 MB, below the card header
// at 96 MiB) for the recorder's configuration files, its boot sector, FSInfo
// and backup sectors, and the start of both file allocation tables, the root
// directory empty. The format tool and the card-head repair write it at byte 0.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

constexpr std::size_t kDiskHeadImageSize = 1 << 20;
// Where sector 0 holds its partition table and boot signature, and how long they are.
constexpr std::size_t kDiskHeadTableOffset = 446;
constexpr std::size_t kDiskHeadTableBytes = 66;

// kDiskHeadImageSize bytes, for RepairCardHead.
std::vector<std::uint8_t> BuildDiskHeadImage();

// Names the image's volume (at most 11 characters, stored in capitals as
// FAT labels are): the boot sector, its backup and the root directory's label
// entry, which must agree.
void SetDiskHeadVolumeLabel(std::vector<std::uint8_t>* image, std::string_view label);

// True when `sector0` (at least 512 bytes) carries the partition table and
// boot signature of `image`: the card's head needs no rewrite.
bool SameDiskHeadTable(const std::uint8_t* sector0, const std::vector<std::uint8_t>& image);
