// AVI export of the demo recording (eight channels) against `ffmpeg -c copy`
// of the same streams into AVI files, in the same run, and as a multiple of
// the recording's own duration.

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "bench/Bench.h"
#include "bench/EndOfRun.h"
#include "engine/controller/EngineApi.h"
#include "engine/controller/EngineMessages.h"
#include "engine/storage/CardIndex.h"
#include "tests/support/TempDir.h"
#include "tools/fixture/StreamFixture.h"

namespace {
// The channel's H.264 and PCM as plain streams for ffmpeg.
void WriteElementaryStreams(const FixtureChannel& ch, const std::string& h264, const std::string& pcm) {
  std::ofstream v(h264, std::ios::binary), a(pcm, std::ios::binary);
  for (const FixtureRecord& r : ch.records) {
    if (r.kind == kFixtureNal) v.write(reinterpret_cast<const char*>(ch.Bytes(r)), std::streamsize(4 + r.payloadSize));
    if (r.kind == kFixturePcm) {
      const auto payload = ch.Payload(r);
      a.write(reinterpret_cast<const char*>(payload.data()), std::streamsize(payload.size()));
    }
  }
}
std::uintmax_t FolderBytes(const std::string& folder) {
  std::uintmax_t n = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder)) n += e.file_size();
  return n;
}
}  // namespace

TOV_BENCH(AviExport) {
  TempDir dir;
  const StreamFixture& demo = DemoStream();
  std::string error;
  const std::string source = dir.File("demo.sd");
  if (!WriteSdFile(demo.card, source, true, &error)) return Report("avi_export_failed", 0);
  for (const FixtureChannel& ch : demo.channels) {
    const std::string n = std::to_string(ch.channel + 1);
    WriteElementaryStreams(ch, dir.File("ch" + n + ".h264"), dir.File("ch" + n + ".pcm"));
  }

  EndOfRun end;
  CNlpCtrl* ctrl = EngCreate();
  EngSetNotifyWindow(ctrl, &end, 0);
  TimeSeconds first = 0, last = 0, recorded = 0;
  double engine = 1e300, ffmpeg = 1e300;
  for (int run = 0; run < 3; ++run) {
    std::filesystem::remove_all(dir.File("engine"));
    EngOpenSource(ctrl, source);
    const LoadedEntry* start = EngReadIndex(ctrl);
    recorded = 0;
    for (const LoadedEntry* e = start; e; e = EngNextEntry(ctrl, e)) {
      last = e->End();
      recorded += e->End() - e->Start();
    }
    first = start ? start->Start() : 0;
    engine = std::min(engine, BestSeconds(1, [&] {
      if (EngExport(ctrl, dir.File("engine/demo-Cam.avi"), start, 0, first, last)) end.Wait(120000);
    }));
    if (EngGetRunResult(ctrl).state != RunState::Completed) return Report("avi_export_failed", 0);
    EngStop(ctrl);
    if (run == 0) Report("avi_export_mib", double(FolderBytes(dir.File("engine"))) / (1 << 20), "MiB");

    double copy = 0;
    for (const FixtureChannel& ch : demo.channels) {
      const std::string n = std::to_string(ch.channel + 1);
      copy += ProgramSeconds({"ffmpeg", "-v", "error", "-y", "-f", "h264", "-framerate", std::to_string(ch.frameRate),
                              "-i", dir.File("ch" + n + ".h264"), "-f", "s16le", "-ar", "8000", "-ac", "1", "-i",
                              dir.File("ch" + n + ".pcm"), "-map", "0", "-map", "1", "-c", "copy",
                              dir.File("ffmpeg" + n + ".avi")});
    }
    ffmpeg = std::min(ffmpeg, copy);
  }
  EngDestroy(ctrl);
  Report("avi_export_channels", double(demo.channels.size()));
  Report("avi_export_recorded_s", double(recorded), "s");
  Report("avi_export_ms", engine * 1000, "ms");
  Report("avi_export_ffmpeg_copy_ms", ffmpeg * 1000, "ms");
  Report("avi_export_ratio_to_ffmpeg", ffmpeg / engine);
  Report("avi_export_x_realtime", double(recorded) / engine);
}
