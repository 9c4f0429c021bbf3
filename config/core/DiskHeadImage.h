#pragma once
// The first mebibyte a recorder card starts with: a partition table with one
// FAT32 partition (sectors 62 to 166,407, about 85 MB, below the card header
// at 96 MiB) for the recorder's configuration files, its boot sector, FSInfo
// and backup sectors, and the start of both file allocation tables, the root
// directory empty. The format tool and the card-head repair write it at byte 0.

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr std::size_t kDiskHeadImageSize = 1 << 20;

// kDiskHeadImageSize bytes, for RepairCardHead.
std::vector<std::uint8_t> BuildDiskHeadImage();
