// Play from a card-like source: every read waits 1 ms plus its length at
// 40 MB/s, as a card in a reader does. Eight 1280 x 720 channels at about
// 1.5 Mbit/s each, played from a backup file at 32x, 16x, 8x and backward at
// 1x, once from memory (the file in the page cache) and once at the card's pace:
//   cardlike_<how>_<speed>_multiple   recorded seconds shown per wall second
//   cardlike_<how>_<speed>_ratio      that against the speed asked for
//   cardlike_<how>_<speed>_requests_per_mib   read requests per MiB read
//   cardlike_<how>_<speed>_read_share  forward, bytes read from the start to
//                                      the end of the data against the
//                                      recording's (1: all of it once)
//   cardlike_<how>_<speed>_trailers_per_second  forward, trailers announced
//                                      to the instruments a wall second

#include <chrono>
#include <thread>

#include "bench/Bench.h"
#include "bench/EightChannels.h"
#include "engine/controller/EngineApi.h"
#include "engine/storage/CardIndex.h"
#include "engine/storage/CardLayout.h"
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

struct Figures {
  double multiple = 0;
  double requestsPerMib = 0;
  double readShare = 0;
  double trailersPerSecond = 0;
};

// Recorded seconds per wall second between the first and the last of
// channel 0's pictures from `from` on, by their stream times and when they
// were presented (fast play shows a picture every quarter second or so: a
// count of them in a window would be that coarse).
double Multiple(const std::vector<CHeadlessSurface::Record>& records, std::size_t from) {
  while (from < records.size() && records[from].streamTime == 0) ++from;
  if (records.size() < from + 2) return 0;
  const CHeadlessSurface::Record& a = records[from];
  const CHeadlessSurface::Record& b = records.back();
  const double wallMs = double(b.tickMs.Since(a.tickMs));
  return wallMs > 0 ? double(b.streamTime - a.streamTime) / 1000.0 / wallMs : 0;
}

// Plays from the start (forward) or the end (backward) and measures over
// `wallSeconds` after a short settling; forward, the reads are counted from
// the start to the end of the data.
Figures Measure(const std::string& path, double speed, double wallSeconds) {
  EnginePlayer p(path);
  const LoadedEntry* first = EngReadIndex(p.ctrl);
  if (!first) return {};
  const ReadCounts start = ReadCountsSoFar();
  if (speed > 0) EngSetSpeed(p.ctrl, speed);
  if (!EngPlay(p.ctrl, first, 0)) return {};
  if (speed < 0) {
    EngSeek(p.ctrl, first->Start() + kSeconds - 2);
    EngSetSpeed(p.ctrl, speed);
  }
  const auto settle = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
  while (p.surfaces[0]->Records().empty() || std::chrono::steady_clock::now() < settle)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const std::size_t from = p.surfaces[0]->Records().size();
  const int n0 = p.surfaces[0]->PresentCount();
  const int trailers0 = p.messages.Count(WM_TRAILER_READY);
  const ReadCounts r0 = ReadCountsSoFar();
  const auto w0 = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(wallSeconds));
  const int n1 = p.surfaces[0]->PresentCount();
  const int trailers1 = p.messages.Count(WM_TRAILER_READY);
  const ReadCounts r1 = ReadCountsSoFar();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
  Figures f;
  // Backward every picture is shown: their count is finer than the card's seconds.
  f.multiple = speed < 0 ? double(n1 - n0) / 25 / wall : Multiple(p.surfaces[0]->Records(), from);
  const double mib = double(r1.bytes - r0.bytes) / (1 << 20);
  f.requestsPerMib = mib > 0 ? double(r1.requests - r0.requests) / mib : 0;
  f.trailersPerSecond = double(trailers1 - trailers0) / wall;
  if (speed > 0) {
    const int restMs = int(1000 * kSeconds / speed) + 10000;
    if (p.messages.WaitFor(WM_DATA_END, 1, restMs)) {
      const double recorded = double(kSeconds) * kChunksPerSecond * card::kChunkSize;
      f.readShare = double(ReadCountsSoFar().bytes - start.bytes) / recorded;
    }
  }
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
    for (const Run& r : {Run{"32x", 32, 2.0}, Run{"16x", 16, 2}, Run{"8x", 8, 2}, Run{"backward_1x", -1, 3}}) {
      if (card) SetReadPace({1000, 40'000'000});
      const Figures f = Measure(path, r.speed, r.wall);
      SetReadPace({});
      const std::string name = std::string("cardlike_") + (card ? "card_" : "memory_") + r.name;
      Report(name + "_multiple", f.multiple);
      Report(name + "_ratio", f.multiple / std::abs(r.speed));
      Report(name + "_requests_per_mib", f.requestsPerMib);
      if (r.speed > 0) Report(name + "_read_share", f.readShare);
      if (r.speed > 0) Report(name + "_trailers_per_second", f.trailersPerSecond);
    }
  }
}
