// Open-to-listed time of a large card against reading its index bytes with dd.

#include "bench/Bench.h"
#include "engine/controller/EngineApi.h"
#include "engine/storage/CardIndex.h"
#include "engine/storage/CardLayout.h"
#include "platform/DiskRegistry.h"
#include "tests/support/TempDir.h"
#include "tools/fixture/IndexListing.h"
#include "tools/fixture/Scenarios.h"

TOV_BENCH(IndexRead) {
  TempDir dir;
  CardFixture card;
  card.blockCount = 4000;
  card.blocks = MakeBlocks({0, 1, 1, MakeWall(2026, 1, 1, 0, 0, 0), 3000, 2, 1, 1});
  const std::string path = dir.File("large.img");
  std::string error;
  if (!WriteCardImage(card, path, &error)) return Report("index_read_failed", 0);
  MapDisk(0, path);
  std::size_t listed = 0;
  const double engine = BestSeconds(5, [&] {
    CStoReader reader;
    CCardIndex index(reader, nullptr);
    listed = WalkEntries(index, index.ReadCardIndex({kSourceCard, 0, {}})).size();
  });
  // The same through the flat interface, as the recordings dialog opens a card.
  CNlpCtrl* ctrl = EngCreate();
  const double flat = BestSeconds(5, [&] {
    EngOpenSource(ctrl, "tov2://0");
    for (const LoadedEntry* e = EngReadIndex(ctrl); e; e = EngNextEntry(ctrl, e)) {
    }
  });
  EngDestroy(ctrl);
  const std::string count = std::to_string(card.blockCount);
  double dd = 1e300;
  for (int i = 0; i < 5; ++i) {
    const double a = ProgramSeconds({"dd", "if=" + path, "of=/dev/null", "bs=512", "skip=" + std::to_string(card::kIndexCopy1 / 512),
                                     "count=" + count, "status=none"});
    const double b = ProgramSeconds({"dd", "if=" + path, "of=/dev/null", "bs=512", "skip=" + std::to_string(card::kIndexCopy2 / 512),
                                     "count=" + count, "status=none"});
    dd = std::min(dd, a + b);
  }
  Report("index_read_blocks", double(listed));
  Report("index_read_ms", engine * 1000, "ms");
  Report("index_read_dd_ms", dd * 1000, "ms");
  Report("index_read_ratio_to_dd", engine / dd);
  Report("index_open_listed_ms", flat * 1000, "ms");
  Report("index_open_listed_ratio_to_dd", flat / dd);
}
