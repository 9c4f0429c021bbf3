// Seek latency: from a seek while eight 1280 x 720 channels play at 1x to
// the first picture of the new place on every channel, also in units of
// the time one group of pictures takes to decode; from memory and from a
// card-like source.

#include <algorithm>
#include <chrono>
#include <thread>

#include "bench/Bench.h"
#include "bench/EightChannels.h"
#include "engine/controller/EngineApi.h"
#include "engine/controller/EngineMessages.h"
#include "engine/controller/NlpCtrl.h"
#include "tests/support/RecordingMessageTarget.h"
#include "engine/decode/CodecCtx.h"
#include "engine/present/HeadlessSurface.h"
#include "engine/present/Tick.h"
#include "engine/storage/CardIndex.h"
#include "platform/ReadPacing.h"
#include "tests/support/TempDir.h"
#include "tools/fixture/StreamFixture.h"

namespace {
constexpr int kChannels = 8;

// 60 seconds in four blocks: long enough that the source, which reads about
// ten seconds ahead, is still reading at every seek (a seek after its end
// is not served).
const StreamFixture& SeekFixture() {
  static const StreamFixture fixture = EightChannelRecording(4, 60 * 68 / 4, 68, 400);
  return fixture;
}

// Wall milliseconds to decode channel 0's first group of pictures.
double GroupDecodeMs(const StreamFixture& f) {
  const FixtureChannel* ch = f.Channel(0);
  std::vector<std::vector<std::uint8_t>> group;
  int keys = 0;
  for (const FixtureRecord& r : ch->records) {
    if (r.kind != kFixtureNal) continue;
    if (r.nalHeader == 0x67 && ++keys == 2) break;
    std::vector<std::uint8_t> nal = {0, 0, 0, 1};
    const auto payload = ch->Payload(r);
    nal.insert(nal.end(), payload.begin(), payload.end());
    group.push_back(std::move(nal));
  }
  return 1000 * BestSeconds(5, [&] {
    CCodecCtx codec;
    codec.Open(0, 0, 0);
    for (const auto& nal : group) {
      codec.Send(nal.data(), nal.size(), 0);
      while (codec.Receive()) {}
    }
  });
}

// The seeks' figures as `name`_*, with every read at `pace`.
void SeekFigures(const std::string& name, const ReadPace& pace) {
  const StreamFixture& f = SeekFixture();
  TempDir dir;
  std::string error;
  if (!WriteSdFile(f.card, dir.File("seek.sd"), true, &error)) return Report(name + "_failed", 0);
  EnginePlayer player(dir.File("seek.sd"));
  CNlpCtrl* ctrl = player.ctrl;
  auto& surfaces = player.surfaces;
  const LoadedEntry* first = EngReadIndex(ctrl);
  if (!first || !EngPlay(ctrl, first, 0)) return Report(name + "_failed", 0);
  SetReadPace(pace);
  while (surfaces[kChannels - 1]->PresentCount() < 25) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Told by the pictures' stream times: a picture of the old place whose
  // wait ends after the seek is presented with the target as its play time.
  std::int64_t startUs = 0;
  for (const CHeadlessSurface::Record& r : surfaces[0]->Records()) {
    if (r.streamTime == 0) continue;  // a picture before the run's first time record
    startUs = r.streamTime - (r.channelTime - first->Start()) * 1000000;
    break;
  }
  std::vector<double> latencies;
  for (int target : {12, 4, 20, 9, 28, 16, 36, 24, 44, 30}) {
    std::vector<std::size_t> seen(kChannels);
    for (int c = 0; c < kChannels; ++c) seen[std::size_t(c)] = surfaces[std::size_t(c)]->Records().size();
    const Tick t0 = TickNow();
    EngSeek(ctrl, first->Start() + target);
    // The first picture of every channel within a second of the target.
    const std::int64_t targetUs = startUs + std::int64_t(target) * 1000000;
    std::int64_t latest = -1;
    for (int c = 0; c < kChannels && latest != -2; ++c) {
      for (int tries = 0;; ++tries) {
        const auto records = surfaces[std::size_t(c)]->Records();
        auto it = std::find_if(records.begin() + long(seen[std::size_t(c)]), records.end(),
                               [&](const CHeadlessSurface::Record& r) { return std::abs(r.streamTime - targetUs) <= 1000000; });
        if (it != records.end()) {
          latest = std::max<std::int64_t>(latest, std::int64_t(it->tickMs.Since(t0)));
          break;
        }
        if (tries > 1000) {
          latest = -2;
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
    if (latest >= 0) latencies.push_back(double(latest));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  SetReadPace({});
  if (latencies.empty()) return Report(name + "_failed", 0);
  std::sort(latencies.begin(), latencies.end());
  const double median = latencies[latencies.size() / 2], worst = latencies.back();
  const double gop = GroupDecodeMs(f);
  Report(name + "_8ch_720p_seeks", double(latencies.size()));
  Report(name + "_8ch_720p_median_ms", median, "ms");
  Report(name + "_8ch_720p_worst_ms", worst, "ms");
  Report(name + "_gop_decode_ms", gop, "ms");
  Report(name + "_median_in_gop_decodes", median / gop);
  Report(name + "_worst_in_gop_decodes", worst / gop);
}
}  // namespace

// From memory, and from a card-like source (1 ms a request, 40 MB/s).
TOV_BENCH(SeekLatency) {
  EnsureGuiApp();
  SeekFigures("seek", {});
  SeekFigures("seek_card", {1000, 40'000'000});
}
