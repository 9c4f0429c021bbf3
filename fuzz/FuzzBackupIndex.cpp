// Backup-file index reader on an index area made from the input; a flag byte
// per entry decides whether its magic and check word are made right.

#include <algorithm>
#include <cstring>

#include "engine/storage/CardIndex.h"
#include "engine/storage/CardLayout.h"
#include "fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static FuzzFile file;
  file.Reset(sdfile::kDataStart + 2 * card::kBlockSize);
  std::size_t at = 0;
  for (int slot = 0; at < size && slot < sdfile::kIndexSlots; ++slot) {
    std::uint8_t rec[512] = {};
    const std::uint8_t flags = data[at++];
    const std::size_t k = std::min<std::size_t>(512, size - at);
    std::memcpy(rec, data + at, k);
    at += k;
    if (flags & 1) std::memcpy(rec, kIndexMagic, 4);
    if (flags & 2) StampCheck(rec);
    file.WriteAt(std::int64_t(slot) * 512, rec, 512);
  }
  // One index for every input, as the viewer keeps one for the files it
  // reads: its buffers are made once, so each input costs only its reading.
  static CStoReader reader;
  static CCardIndex index(reader, nullptr);
  // Twice, as the recordings dialog reads several files into one ring.
  for (int pass = 0; pass < 2; ++pass) {
    reader.Close();
    for (const LoadedEntry* e = index.ReadCardIndex({kSourceSdFile, 0, file.path()}); e; e = index.NextEntry(e)) {
      volatile std::int64_t sink = e->dataPos + e->Start();
      (void)sink;
    }
  }
  return 0;
}
