#pragma once
// The card's 512-byte records. On the card every multi-byte field is
// big-endian except the magic words (compared as stored) and the check word
// (little-endian). The engine swaps a record to host order once it has been
// checked; a swap applied twice restores it.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/storage/CardTime.h"

enum CardEventType : std::uint16_t {
  kEventNone = 0,
  kEventGsensor = 1,
  kEventButton = 2,
  kEventAlarm = 8,
};

enum BlockStatus : std::uint8_t {
  kStatusNormal = 0,
  kStatusGsensorKept = 1,
  kStatusEventKept = 2,
  kStatusInvalid = 4,  // set by the index reader only
};

struct CardHeader {
  std::uint8_t magic[4];       // BA BA BA BA
  std::uint32_t unknown4;      // 0x10000000
  std::uint16_t one8;          // 1
  std::uint16_t one10;         // 1
  std::uint16_t blockCount;
  CardTime created;
  std::uint8_t reserved[484];
  std::uint32_t cardId;
  std::uint32_t check;
};

struct EventSlot {
  std::uint32_t chunkSeq;
  CardTime time;
  std::uint16_t type;  // CardEventType
};

struct BlockIndexEntry {
  std::uint8_t magic[4];       // FE FE FE FE
  std::uint32_t blockSeq;      // never 0 in a valid entry
  EventSlot events[16];
  std::uint32_t firstChunkSeq;
  CardTime startTime;
  std::uint8_t locked;
  std::uint8_t newestMark;
  std::uint8_t status;         // BlockStatus
  std::uint8_t eventCount;     // 0..16
  std::uint8_t unread214[2];
  std::uint32_t lastChunkSeq;  // 0 while the block is open
  CardTime endTime;            // zero while the block is open
  std::uint8_t unread226;
  std::uint8_t hourOffset;
  std::uint16_t init228[5];    // 1, 1, 0, 0, 0
  std::uint8_t unread238[2];
  std::uint32_t field240;
  std::uint8_t reserved[260];
  std::uint32_t cardId;
  std::uint32_t check;
};

struct GsensorRawSample {
  std::int16_t x, y, z;
};

constexpr int kMaxGsensorSamples = 50;
constexpr std::size_t kTrailerTextSize = 160;

struct ChunkTrailer {
  std::uint8_t magic[4];       // 00 00 01 A5
  std::uint32_t chunkSeq;      // never 0 in a valid trailer
  CardTime time;
  std::uint8_t channel;        // 0..7
  std::uint8_t locked;
  std::uint8_t eventStart;
  std::uint8_t sampleCount;    // 0..50; more is read as 50
  std::uint8_t unread18;
  std::uint8_t exportCode;     // translated by the export writer
  std::uint8_t frameRate;      // pictures per second
  std::uint8_t unread21;
  std::uint16_t eventType;     // CardEventType
  std::uint8_t noPicture;
  std::uint8_t unread25[19];
  GsensorRawSample samples[kMaxGsensorSamples];
  char text[kTrailerTextSize]; // GPS sentence, NUL-terminated when shorter
  std::uint32_t cardId;
  std::uint32_t check;
};

static_assert(sizeof(CardHeader) == 512 && offsetof(CardHeader, cardId) == 504);
static_assert(offsetof(CardHeader, blockCount) == 12 && offsetof(CardHeader, created) == 14);
static_assert(sizeof(EventSlot) == 12);
static_assert(sizeof(BlockIndexEntry) == 512);
static_assert(offsetof(BlockIndexEntry, events) == 8 && offsetof(BlockIndexEntry, firstChunkSeq) == 200);
static_assert(offsetof(BlockIndexEntry, startTime) == 204 && offsetof(BlockIndexEntry, locked) == 210);
static_assert(offsetof(BlockIndexEntry, status) == 212 && offsetof(BlockIndexEntry, lastChunkSeq) == 216);
static_assert(offsetof(BlockIndexEntry, endTime) == 220 && offsetof(BlockIndexEntry, hourOffset) == 227);
static_assert(offsetof(BlockIndexEntry, init228) == 228 && offsetof(BlockIndexEntry, field240) == 240);
static_assert(offsetof(BlockIndexEntry, cardId) == 504);
static_assert(sizeof(ChunkTrailer) == 512);
static_assert(offsetof(ChunkTrailer, channel) == 14 && offsetof(ChunkTrailer, exportCode) == 19);
static_assert(offsetof(ChunkTrailer, eventType) == 22 && offsetof(ChunkTrailer, noPicture) == 24);
static_assert(offsetof(ChunkTrailer, samples) == 44 && offsetof(ChunkTrailer, text) == 344);
static_assert(offsetof(ChunkTrailer, cardId) == 504);

extern const std::uint8_t kHeaderMagic[4];
extern const std::uint8_t kIndexMagic[4];
extern const std::uint8_t kTrailerMagic[4];
extern const std::uint8_t kSettingsMagic[4];

// XOR of the first size / 4 - 1 little-endian words of the record as stored.
std::uint32_t XorCheck(const void* record, std::size_t size);
// Computes the check of a 512-byte record into its last word.
void StampCheck(void* record);

void SwapIndexEntry(BlockIndexEntry* entry);
void SwapChunkTrailer(ChunkTrailer* trailer);
// The u32 fields of the settings sector (bytes 8-83, 172, 176, 504).
void SwapCardSettings(void* block);
void SwapCardHeader(CardHeader* header);

// All zero, then magic, sequence, lock, newest mark, 1 1 0 0 0 at 228, card id.
// Host order, no check word.
void InitIndexEntry(BlockIndexEntry* entry, std::uint32_t blockSeq, std::uint8_t locked,
                    std::uint8_t newestMark, std::uint32_t cardId);

// Tests on the record as stored (card order).
[[nodiscard]] bool IsValidIndexEntry(const BlockIndexEntry& stored, std::uint32_t cardId);
[[nodiscard]] bool IsValidChunkTrailer(const ChunkTrailer& stored, std::uint32_t cardId);
[[nodiscard]] bool HasMagic(const void* record, const std::uint8_t magic[4]);

// The trailer's GPS text, never read past its 160 bytes.
std::string TrailerText(const ChunkTrailer& trailer);
// The field counts as empty when bytes 344 and 424 are both 0.
[[nodiscard]] bool TrailerTextEmpty(const ChunkTrailer& trailer);
// Sample count as readers use it: at most 50.
int SampleCount(const ChunkTrailer& trailer);
