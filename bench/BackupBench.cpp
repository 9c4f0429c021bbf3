// Raw backup throughput against cp (and a sync of the copy, as the backup
// syncs its file) of the same bytes in the same run.

#include <algorithm>
#include <cstring>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <fstream>

#include "bench/Bench.h"
#include "engine/controller/EngineApi.h"
#include "engine/controller/EngineMessages.h"
#include "engine/storage/CardIndex.h"
#include "engine/storage/CardLayout.h"
#include "platform/DiskRegistry.h"
#include "tests/support/TempDir.h"
#include "tools/fixture/Scenarios.h"

namespace {
constexpr int kBlocks = 16;  // 256 MiB

void FillStream(const FixtureBlock& block, int chunk, std::uint8_t* stream) {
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

// Counts messages as cheaply as the player's queued events; waits for the end.
class EndTarget : public EngineMessageTarget {
 public:
  void Post(EngineMessage m) override {
    if (m.code != WM_DATA_END) return;
    std::lock_guard<std::mutex> lock(m_lock);
    m_ended = true;
    m_cond.notify_all();
  }
  void WaitFor(unsigned, int, int timeoutMs) {
    std::unique_lock<std::mutex> lock(m_lock);
    m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_ended; });
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_ended = false;
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_cond;
  bool m_ended = false;
};

double BackupSeconds(CNlpCtrl* ctrl, EndTarget& messages, const std::string& target) {
  std::vector<const LoadedEntry*> blocks;
  EngOpenSource(ctrl, "tov2://5");
  for (const LoadedEntry* e = EngReadIndex(ctrl); e; e = EngNextEntry(ctrl, e))
    if (!e->speculative) blocks.push_back(e);
  messages.Clear();
  std::filesystem::remove(target);
  const double s = BestSeconds(1, [&] {
    if (EngBackup(ctrl, target, blocks.data(), int(blocks.size()))) messages.WaitFor(WM_DATA_END, 1, 120000);
  });
  EngStop(ctrl);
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

  EndTarget messages;
  CNlpCtrl* ctrl = EngCreate();
  EngSetNotifyWindow(ctrl, &messages, 0);
  double engine = 1e300, cp = 1e300;
  for (int run = 0; run < 3; ++run) {
    engine = std::min(engine, BackupSeconds(ctrl, messages, dir.File("backup.sd")));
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
  Report("raw_backup_ratio_to_cp", cp / engine);
}
