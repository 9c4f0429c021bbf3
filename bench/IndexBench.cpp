// Open-to-listed time of a card against reading its index bytes with dd:
// warm at 4,000 blocks, and cold at 100, 1,000 and 8,000 blocks with and
// without a block being written, also on a card-like source.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "bench/Bench.h"
#include "engine/controller/EngineApi.h"
#include "engine/storage/CardIndex.h"
#include "engine/storage/CardLayout.h"
#include "platform/DiskRegistry.h"
#include "platform/ReadPacing.h"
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

namespace {
// The image's pages out of the page cache, as after plugging the card in.
// Only this file's pages: the machine's other caches stay as they are.
bool DropFromCache(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fdatasync(fd) == 0 && ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
  ::close(fd);
  return ok;
}

// `blocks` closed blocks of two chunks each; with `writing`, the newest of
// them is still being written (no index entry yet, 700 chunks so far).
CardFixture IndexCard(int blocks, bool writing) {
  CardFixture card;
  card.blockCount = blocks;
  const WallSeconds start = MakeWall(2026, 1, 1, 0, 0, 0);
  const int closed = writing ? blocks - 1 : blocks;
  card.blocks = MakeBlocks({0, 1, 1, start, closed, 2, 1, 1});
  if (writing) {
    FixtureBlock open = MakeBlocks({closed, std::uint32_t(closed + 1), std::uint32_t(2 * closed + 1),
                                    start + 2 * closed, 1, 700, 1, 4})
                            .front();
    open.entry1 = open.entry2 = FixtureEntry::Missing;
    card.blocks.push_back(std::move(open));
  }
  return card;
}

// Open-to-listed through the flat interface, as the recordings dialog opens a card.
void OpenAndList(int disk) {
  CNlpCtrl* ctrl = EngCreate();
  EngOpenSource(ctrl, "tov2://" + std::to_string(disk));
  for (const LoadedEntry* e = EngReadIndex(ctrl); e; e = EngNextEntry(ctrl, e)) {
  }
  EngDestroy(ctrl);
}

// The reference: both index copies, each in one read.
double OneReadDd(const std::string& path, int blocks) {
  double sum = 0;
  for (std::int64_t copy : {card::kIndexCopy1, card::kIndexCopy2})
    sum += ProgramSeconds({"dd", "if=" + path, "of=/dev/null", "bs=" + std::to_string(blocks * 512), "count=1",
                           "skip=" + std::to_string(copy), "iflag=skip_bytes", "status=none"});
  return sum;
}
}  // namespace

// Cold-cache open-to-listed against one dd read of each index copy, and the
// same on a card-like source (40 MB/s, 1 ms a request) against what those
// two reads would cost there.
TOV_BENCH(IndexOpenCold) {
  TempDir dir;
  const ReadPace card{1000, 40'000'000};
  for (int blocks : {100, 1000, 8000}) {
    for (bool writing : {false, true}) {
      const std::string name = "index_cold_" + std::to_string(blocks) + (writing ? "_writing" : "_closed");
      const std::string path = dir.File(name + ".img");
      std::string error;
      if (!WriteCardImage(IndexCard(blocks, writing), path, &error)) return Report(name + "_failed", 0);
      MapDisk(1, path);
      double engine = 1e300, dd = 1e300;
      bool cold = true;
      for (int run = 0; run < 3; ++run) {
        cold = DropFromCache(path) && cold;
        engine = std::min(engine, BestSeconds(1, [] { OpenAndList(1); }));
        cold = DropFromCache(path) && cold;
        dd = std::min(dd, OneReadDd(path, blocks));
      }
      if (!cold) Report(name + "_cache_not_dropped", 1);
      Report(name + "_ms", engine * 1000, "ms");
      Report(name + "_dd_ms", dd * 1000, "ms");
      Report(name + "_ratio_to_dd", engine / dd);

      SetReadPace(card);
      const ReadCounts before = ReadCountsSoFar();
      const double paced = BestSeconds(1, [] { OpenAndList(1); });
      const ReadCounts done = ReadCountsSoFar();
      SetReadPace({});
      const double two = 2 * (1e-3 + double(blocks) * 512 / 40e6);
      Report(name + "_card_requests", double(done.requests - before.requests));
      Report(name + "_card_ms", paced * 1000, "ms");
      Report(name + "_card_ratio_to_two_reads", paced / two);
      std::filesystem::remove(path);
    }
  }
}
