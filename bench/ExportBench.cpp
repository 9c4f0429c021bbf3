// AVI export of the demo recording (eight channels, 22 MiB) and of 1 GiB of
// recording against `ffmpeg -c copy` of the same streams into AVI files, in
// the same run, and as a multiple of the recording's own duration.

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "bench/Bench.h"
#include "bench/EightChannels.h"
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
// The process's resident memory now, or at its highest since the last
// ResetPeakMemory, in MiB (page cache is not counted).
double StatusMib(const char* field) {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::string(field).size())) / 1024;
  return 0;
}
void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

std::uintmax_t FolderBytes(const std::string& folder) {
  std::uintmax_t n = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder)) n += e.file_size();
  return n;
}

// Export of the whole recording against ffmpeg copying the same streams,
// the better of `runs` each; figures named `name`_*.
void ExportFigures(const std::string& name, const StreamFixture& fixture, int runs) {
  TempDir dir;
  std::string error;
  const std::string source = dir.File("source.sd");
  if (!WriteSdFile(fixture.card, source, true, &error)) return Report(name + "_failed", 0);
  for (const FixtureChannel& ch : fixture.channels) {
    const std::string n = std::to_string(ch.channel + 1);
    WriteElementaryStreams(ch, dir.File("ch" + n + ".h264"), dir.File("ch" + n + ".pcm"));
  }

  EndOfRun end;
  CNlpCtrl* ctrl = EngCreate();
  EngSetNotifyWindow(ctrl, &end, 0);
  TimeSeconds first = 0, last = 0, recorded = 0;
  double engine = 1e300, ffmpeg = 1e300, held = 0, growth = 0;
  for (int run = 0; run < runs; ++run) {
    std::filesystem::remove_all(dir.File("engine"));
    EngOpenSource(ctrl, source);
    const LoadedEntry* start = EngReadIndex(ctrl);
    recorded = 0;
    for (const LoadedEntry* e = start; e; e = EngNextEntry(ctrl, e)) {
      last = e->End();
      recorded += e->End() - e->Start();
    }
    first = start ? start->Start() : 0;
    held = StatusMib("VmRSS:");
    ResetPeakMemory();
    engine = std::min(engine, BestSeconds(1, [&] {
      if (EngExport(ctrl, dir.File("engine/demo-Cam.avi"), start, 0, first, last)) end.Wait(600000);
    }));
    if (EngGetRunResult(ctrl).state != RunState::Completed) {
      EngDestroy(ctrl);
      return Report(name + "_failed", 0);
    }
    growth = std::max(growth, StatusMib("VmHWM:") - held);
    EngStop(ctrl);
    if (run == 0) {
      Report(name + "_source_mib", double(std::filesystem::file_size(source)) / (1 << 20), "MiB");
      Report(name + "_mib", double(FolderBytes(dir.File("engine"))) / (1 << 20), "MiB");
    }
    std::filesystem::remove_all(dir.File("engine"));

    double copy = 0;
    for (const FixtureChannel& ch : fixture.channels) {
      const std::string n = std::to_string(ch.channel + 1);
      copy += ProgramSeconds({"ffmpeg", "-v", "error", "-y", "-f", "h264", "-framerate", std::to_string(ch.frameRate),
                              "-i", dir.File("ch" + n + ".h264"), "-f", "s16le", "-ar", "8000", "-ac", "1", "-i",
                              dir.File("ch" + n + ".pcm"), "-map", "0", "-map", "1", "-c", "copy",
                              dir.File("ffmpeg" + n + ".avi")});
      std::filesystem::remove(dir.File("ffmpeg" + n + ".avi"));
    }
    ffmpeg = std::min(ffmpeg, copy);
  }
  EngDestroy(ctrl);
  Report(name + "_channels", double(fixture.channels.size()));
  Report(name + "_recorded_s", double(recorded), "s");
  Report(name + "_ms", engine * 1000, "ms");
  Report(name + "_ffmpeg_copy_ms", ffmpeg * 1000, "ms");
  Report(name + "_ratio_to_ffmpeg", ffmpeg / engine);
  Report(name + "_x_realtime", double(recorded) / engine);
  // What the process holds before the export (mostly the fixture: the
  // recording twice, as the card's chunks and as each channel's stream) and
  // how far the export's own memory rises above it.
  Report(name + "_held_before_mib", held, "MiB");
  Report(name + "_peak_growth_mib", growth, "MiB");
  Report(name + "_mib_per_s", double(std::filesystem::file_size(source)) / (1 << 20) / engine, "MiB/s");
}

// A long recording made for one figure and let go after it.
void LongExportFigures(const std::string& name, const std::function<StreamFixture()>& make) {
  try {
    ExportFigures(name, make(), 1);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench: %s\n", e.what());
    Report(name + "_failed", 0);
  }
}
}  // namespace

TOV_BENCH(AviExport) { ExportFigures("avi_export", DemoStream(), 3); }

// 64 blocks (1 GiB) of eight 1280 x 720 channels at about 6 Mbit/s each,
// so that ffmpeg's start-ups are a small part of its time.
TOV_BENCH(AviExportLong) {
  LongExportFigures("avi_export_1gib", [] { return EightChannelRecording(64, 1024, 8 * 52, 5600, true); });
}

// One channel alone (8 blocks, 128 MiB, at about 24 Mbit/s): one writer
// beside the source, against one ffmpeg.
TOV_BENCH(AviExportLongOneChannel) {
  LongExportFigures("avi_export_128mib_1ch", [] {
    StreamFixture f;
    f.card.blockCount = 12;
    f.card.prepared = MakeWall(2026, 5, 1, 9, 30, 0);
    StreamRunSpec spec;
    spec.blocks = BlockRun{0, 1, 1, EightChannelStart(), 8, 1024, 1, 208};
    spec.channels.push_back({0, 9, 22400, true});
    AddStreamRun(spec, &f);
    return f;
  });
}
