// Card header and index reader on a small card made from the input: the
// header, both index copies and the trailers of the first blocks come from
// the fuzzer's bytes. A flag byte per record decides whether its magic, card
// id and check word are made right, so the merge and chunk scan get explored.

#include <algorithm>
#include <cstring>

#include "engine/storage/ByteOrder.h"
#include "engine/storage/CardHeaderIo.h"
#include "engine/storage/CardIndex.h"
#include "engine/storage/CardLayout.h"
#include "fuzz/FuzzFile.h"
#include "fuzz/FuzzInput.h"
#include "platform/DiskRegistry.h"

namespace {

constexpr int kMaxBlocks = 6;
constexpr int kChunksScanned = 8;

void Fix(std::uint8_t* rec, const std::uint8_t magic[4], std::uint32_t cardId, std::uint8_t flags) {
  if (flags & 1) std::memcpy(rec, magic, 4);
  if (flags & 2) StoreBE32(rec + 504, cardId);
  if (flags & 4) StampCheck(rec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static FuzzFile file;
  FuzzInput in{data, size};
  const int blocks = 1 + in.Byte() % kMaxBlocks;
  file.Reset(card::kDataStart + (blocks + 1) * card::kBlockSize);

  std::uint8_t header[512];
  in.Take(header, 512);
  std::memcpy(header, kHeaderMagic, 4);
  header[12] = 0;
  header[13] = std::uint8_t(blocks);
  const std::uint32_t cardId = LoadBE32(header + 504);
  StampCheck(header);
  file.WriteAt(card::kHeaderCopy1, header, 512);
  if (in.Byte() & 1) header[509] ^= 1;  // sometimes a damaged second copy
  file.WriteAt(card::kHeaderCopy2, header, 512);

  for (std::int64_t copy : {card::kIndexCopy1, card::kIndexCopy2}) {
    for (int s = 0; s < blocks; ++s) {
      std::uint8_t rec[512];
      const std::uint8_t flags = in.Byte();
      in.Take(rec, 512);
      Fix(rec, kIndexMagic, cardId, flags);
      file.WriteAt(copy + s * 512, rec, 512);
    }
  }
  for (int b = 0; b < blocks && in.n; ++b) {
    for (int j = 0; j < kChunksScanned && in.n; ++j) {
      std::uint8_t rec[512];
      const std::uint8_t flags = in.Byte();
      in.Take(rec, 512);
      Fix(rec, kTrailerMagic, cardId, flags);
      file.WriteAt(card::kDataStart + b * card::kBlockSize + j * card::kChunkSize + card::kChunkStreamBytes, rec,
                   512);
    }
  }

  MapDisk(0, file.path());
  CStoReader reader;
  CCardIndex index(reader, nullptr);
  for (const LoadedEntry* e = index.ReadCardIndex({kSourceCard, 0, {}}); e; e = index.NextEntry(e)) {
    volatile std::uint32_t sink = e->rec.blockSeq + e->rec.events[std::min<int>(e->rec.eventCount, 15)].chunkSeq;
    (void)sink;
  }
  CardHeader h;
  ReadCardHeader(0, &h);
  return 0;
}
