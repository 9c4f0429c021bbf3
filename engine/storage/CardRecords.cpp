#include "engine/storage/CardRecords.h"

#include <cstring>

#include "engine/storage/ByteOrder.h"

const std::uint8_t kHeaderMagic[4] = {0xBA, 0xBA, 0xBA, 0xBA};
const std::uint8_t kIndexMagic[4] = {0xFE, 0xFE, 0xFE, 0xFE};
const std::uint8_t kTrailerMagic[4] = {0x00, 0x00, 0x01, 0xA5};
const std::uint8_t kSettingsMagic[4] = {0xAB, 0xAB, 0xAB, 0xAB};

std::uint32_t XorCheck(const void* record, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(record);
  std::uint32_t x = 0;
  const std::size_t words = size / 4;
  for (std::size_t i = 0; i + 1 < words; ++i) x ^= LoadLE32(bytes + i * 4);
  return x;
}

void StampCheck(void* record) {
  const std::uint32_t x = XorCheck(record, 512);
  std::memcpy(static_cast<std::uint8_t*>(record) + 508, &x, 4);
}

void SwapIndexEntry(BlockIndexEntry* e) {
  SwapInPlace(e->blockSeq);
  for (EventSlot& s : e->events) {
    SwapInPlace(s.chunkSeq);
    SwapInPlace(s.type);
  }
  SwapInPlace(e->firstChunkSeq);
  SwapInPlace(e->lastChunkSeq);
  for (std::uint16_t& v : e->init228) SwapInPlace(v);
  SwapInPlace(e->field240);
  SwapInPlace(e->cardId);
}

void SwapChunkTrailer(ChunkTrailer* t) {
  SwapInPlace(t->chunkSeq);
  SwapInPlace(t->eventType);
  for (GsensorRawSample& s : t->samples) {
    SwapInPlace(s.x);
    SwapInPlace(s.y);
    SwapInPlace(s.z);
  }
  SwapInPlace(t->cardId);
}

void SwapCardSettings(void* block) {
  auto* bytes = static_cast<std::uint8_t*>(block);
  auto swapAt = [bytes](std::size_t off) {
    std::uint32_t v;
    std::memcpy(&v, bytes + off, 4);
    v = Swap32(v);
    std::memcpy(bytes + off, &v, 4);
  };
  for (std::size_t off = 8; off < 84; off += 4) swapAt(off);
  swapAt(172);
  swapAt(176);
  swapAt(504);
}

void SwapCardHeader(CardHeader* h) {
  SwapInPlace(h->unknown4);
  SwapInPlace(h->one8);
  SwapInPlace(h->one10);
  SwapInPlace(h->blockCount);
  SwapInPlace(h->cardId);
}

void InitIndexEntry(BlockIndexEntry* e, std::uint32_t blockSeq, std::uint8_t locked,
                    std::uint8_t newestMark, std::uint32_t cardId) {
  std::memset(e, 0, sizeof *e);
  std::memcpy(e->magic, kIndexMagic, 4);
  e->blockSeq = blockSeq;
  e->locked = locked;
  e->newestMark = newestMark;
  e->init228[0] = 1;
  e->init228[1] = 1;
  e->cardId = cardId;
}

bool HasMagic(const void* record, const std::uint8_t magic[4]) {
  return std::memcmp(record, magic, 4) == 0;
}

namespace {
// Magic first, so a zeroed slot is rejected without computing the check.
bool IsValidStored(const void* rec, const std::uint8_t magic[4], std::uint32_t cardId) {
  const auto* bytes = static_cast<const std::uint8_t*>(rec);
  if (!HasMagic(rec, magic)) return false;
  if (LoadBE32(bytes + 504) != cardId) return false;
  if (XorCheck(rec, 512) != LoadLE32(bytes + 508)) return false;
  return LoadBE32(bytes + 4) != 0;
}
}  // namespace

bool IsValidIndexEntry(const BlockIndexEntry& stored, std::uint32_t cardId) {
  return IsValidStored(&stored, kIndexMagic, cardId);
}

bool IsValidChunkTrailer(const ChunkTrailer& stored, std::uint32_t cardId) {
  return IsValidStored(&stored, kTrailerMagic, cardId);
}

std::string TrailerText(const ChunkTrailer& t) {
  return std::string(t.text, strnlen(t.text, kTrailerTextSize));
}

bool TrailerTextEmpty(const ChunkTrailer& t) { return t.text[0] == 0 && t.text[80] == 0; }

int SampleCount(const ChunkTrailer& t) {
  return t.sampleCount > kMaxGsensorSamples ? kMaxGsensorSamples : t.sampleCount;
}
