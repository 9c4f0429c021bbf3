// Raw backup throughput against cp (and a sync of the copy, as the backup
// syncs its file) of the same bytes in the same run.

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "bench/Bench.h"
#include "bench/EndOfRun.h"
#include "engine/controller/EngineApi.h"
#include "engine/controller/EngineMessages.h"
#include "engine/storage/CardIndex.h"
#include "engine/storage/CardLayout.h"
#include "platform/DiskRegistry.h"
#include "tests/support/TempDir.h"
#include "tools/fixture/Scenarios.h"

namespace {
// Backs up the blocks of a synthetic card image through the engine and copies the same bytes with
// cp and sync, then reports both rates and their ratio. The blocks are extracted to a plain file
// before any timing, so cp handles block data alone. Each side keeps its best of three runs, taken
// in turn so that both meet similar disk conditions.
constexpr int kBlocks = 16;  // 256 MiB

void FillStream(const FixtureBlock& block, int chunk, std::uint8_t* stream) {
  // Block and chunk both enter the seed, so chunks differ in content. Xorshift never leaves zero,
  // and the + 1 keeps block 0, chunk 0 from starting there.
  std::uint32_t x = block.blockSeq * 2654435761u + std::uint32_t(chunk) * 40503u + 1;
  for (std::int64_t i = 0; i < card::kChunkStreamBytes; i += 4) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    std::memcpy(stream + i, &x, 4);
  }
}

// The blocks' bytes as one plain file, for cp.
void ExtractBlocks(const std::string& image, const std::string& out) {
  std::ifstream in(image, std::ios::binary);
  std::ofstream o(out, std::ios::binary);
  std::vector<char> buf(card::kBlockSize);
  in.seekg(card::kDataStart);
  for (int b = 0; b < kBlocks; ++b) {
    in.read(buf.data(), std::streamsize(buf.size()));
    o.write(buf.data(), std::streamsize(buf.size()));
  }
}

double BackupSeconds(CNlpCtrl* ctrl, EndOfRun& end, const std::string& target) {
  std::vector<const LoadedEntry*> blocks;
  EngOpenSource(ctrl, "tov2://5");
  // The entry list is gathered before the clock starts, so reading the index is not part of the
  // figure.
  for (const LoadedEntry* e = EngReadIndex(ctrl); e; e = EngNextEntry(ctrl, e))
    if (!e->speculative) blocks.push_back(e);
  std::filesystem::remove(target);
  const double s = BestSeconds(1, [&] {
    // The wait is entered only if the backup started; otherwise no end message would be due.
    if (EngBackup(ctrl, target, blocks.data(), int(blocks.size()))) end.Wait(120000);
  });
  EngStop(ctrl);
  // A run that did not complete returns 1e300, which the caller's std::min discards. If all three
  // fail, the rate prints as 0.000.
  return EngGetRunResult(ctrl).state == RunState::Completed ? s : 1e300;
}
}  // namespace

TOV_BENCH(RawBackup) {
  TempDir dir;
  CardFixture card;
  card.blockCount = kBlocks + 1;
  card.blocks = MakeBlocks({0, 1, 1, MakeWall(2026, 1, 1, 0, 0, 0), kBlocks, 1024, 4, 8});
  card.filler = FillStream;
  std::string error;
  const std::string image = dir.File("card.img");
  if (!WriteCardImage(card, image, &error)) return Report("raw_backup_failed", 0);
  ExtractBlocks(image, dir.File("blocks.bin"));
  MapDisk(5, image);

  EndOfRun end;
  CNlpCtrl* ctrl = EngCreate();
  EngSetNotifyWindow(ctrl, &end, 0);
  double engine = 1e300, cp = 1e300;
  for (int run = 0; run < 3; ++run) {
    engine = std::min(engine, BackupSeconds(ctrl, end, dir.File("backup.sd")));
    std::filesystem::remove(dir.File("copy.bin"));
    cp = std::min(cp, ProgramSeconds({"cp", dir.File("blocks.bin"), dir.File("copy.bin")}) +
                          ProgramSeconds({"sync", dir.File("copy.bin")}));
  }
  EngDestroy(ctrl);
  ClearDisks();
  const double mib = kBlocks * 16.0;
  Report("raw_backup_mib", mib, "MiB");
  Report("raw_backup_mib_per_s", mib / engine, "MiB/s");
  Report("raw_backup_cp_mib_per_s", mib / cp, "MiB/s");
  // Both rates share the same size, so the ratio reduces to the times: cp 0.6 s against engine 0.5
  // s gives 1.2, above 1 when the backup is faster.
  Report("raw_backup_ratio_to_cp", cp / engine);
}
