#pragma once
// Where things lie on the recorder's card and in a raw backup (".sd") file.

#include <cstdint>

// A recorder writes up to eight camera channels.
constexpr int kChannelCount = 8;

namespace card {
constexpr std::int64_t kRecordSize = 512;
constexpr std::int64_t kChunkSize = 0x4000;          // 16 KiB
constexpr std::int64_t kChunkStreamBytes = 0x3E00;   // stream bytes before the trailer
constexpr std::int64_t kChunksPerBlock = 1024;
constexpr std::int64_t kBlockSize = 0x1000000;       // 16 MiB

constexpr std::int64_t kHeaderCopy1 = 0x6000000;
constexpr std::int64_t kHeaderCopy2 = 0x7000000;
constexpr std::int64_t kOlderLayoutProbe = 0x07D82001;
constexpr std::int64_t kIndexCopy1 = 0x8000000;
constexpr std::int64_t kIndexCopy2 = 0xA000000;
constexpr std::int64_t kSettingsSector = 0xC000000;
constexpr std::int64_t kDataStart = 0x18000000;
// Blocks at the end of a disk that stay unused.
constexpr std::int64_t kSpareBlocks = 8;
// Block count given to a disk whose size cannot be told or is at most kDataStart.
constexpr int kFallbackBlockCount = 127;
}  // namespace card

namespace sdfile {
constexpr int kIndexSlots = 8192;                    // 4 MiB of entries read from offset 0
constexpr std::int64_t kHeaderCopy = 0x1FFFC00;
constexpr std::int64_t kDataStart = 0x2000000;
}  // namespace sdfile
