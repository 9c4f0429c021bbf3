// Play from a card-like source: every read waits 1 ms plus its length at
// 40 MB/s, as a card in a reader does. Eight 1280 x 720 channels at about
// 1.5 Mbit/s each, played from a backup file at 32x, 8x and backward at 1x,
// once from memory (the file in the page cache) and once at the card's pace:
//   cardlike_<how>_<speed>_multiple   recorded seconds shown per wall second
//   cardlike_<how>_<speed>_ratio      that against the speed asked for
//   cardlike_<how>_<speed>_requests_per_mib   read requests per MiB read

#include <chrono>
#include <thread>

#include "bench/Bench.h"
#include "bench/EightChannels.h"
#include "engine/controller/EngineApi.h"
#include "engine/storage/CardIndex.h"
#include "platform/ReadPacing.h"
#include "tests/support/TempDir.h"
#include "tools/fixture/StreamFixture.h"

namespace {
constexpr int kChunksPerSecond = 8 * 12;  // 12 chunks (190 KB) a second a channel
constexpr int kSeconds = 9 * 1024 / kChunksPerSecond;

const StreamFixture& CardLikeFixture() {
  static const StreamFixture fixture = EightChannelRecording(9, 1024, kChunksPerSecond, 1400);
  return fixture;
}

// Card time of channel 0's newest picture; -1 before one.
std::int64_t Shown(const EnginePlayer& p) {
  const auto records = p.surfaces[0]->Records();
  return records.empty() ? -1 : records.back().channelTime;
}

struct Figures {
  double multiple = 0;
  double requestsPerMib = 0;
};

// Plays from the start (forward) or the end (backward) and measures over
// `wallSeconds` after a short settling.
Figures Measure(const std::string& path, double speed, double wallSeconds) {
  EnginePlayer p(path);
  const LoadedEntry* first = EngReadIndex(p.ctrl);
  if (!first || !EngPlay(p.ctrl, first, 0)) return {};
  const TimeSeconds start = first->Start();
  if (speed < 0) EngSeek(p.ctrl, start + kSeconds - 2);
  EngSetSpeed(p.ctrl, speed);
  const auto settle = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
  while (Shown(p) < 0 || std::chrono::steady_clock::now() < settle) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const std::int64_t t0 = Shown(p);
  const int n0 = p.surfaces[0]->PresentCount();
  const ReadCounts r0 = ReadCountsSoFar();
  const auto w0 = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(wallSeconds));
  const std::int64_t t1 = Shown(p);
  const int n1 = p.surfaces[0]->PresentCount();
  const ReadCounts r1 = ReadCountsSoFar();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
  Figures f;
  // Backward every picture is shown: their count is finer than the card's seconds.
  f.multiple = speed < 0 ? double(n1 - n0) / 25 / wall : double(t1 - t0) / wall;
  const double mib = double(r1.bytes - r0.bytes) / (1 << 20);
  f.requestsPerMib = mib > 0 ? double(r1.requests - r0.requests) / mib : 0;
  return f;
}
}  // namespace

TOV_BENCH(CardLikePlay) {
  EnsureGuiApp();
  TempDir dir;
  std::string error;
  const std::string path = dir.File("cardlike.sd");
  if (!WriteSdFile(CardLikeFixture().card, path, true, &error)) return Report("cardlike_failed", 0);
  struct Run {
    const char* name;
    double speed;
    double wall;
  };
  for (bool card : {false, true}) {
    for (const Run& r : {Run{"32x", 32, 2.0}, Run{"8x", 8, 2}, Run{"backward_1x", -1, 3}}) {
      if (card) SetReadPace({1000, 40'000'000});
      const Figures f = Measure(path, r.speed, r.wall);
      SetReadPace({});
      const std::string name = std::string("cardlike_") + (card ? "card_" : "memory_") + r.name;
      Report(name + "_multiple", f.multiple);
      Report(name + "_ratio", f.multiple / std::abs(r.speed));
      Report(name + "_requests_per_mib", f.requestsPerMib);
    }
  }
}
