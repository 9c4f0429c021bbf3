// Pictures and sound of the engine against the ffmpeg command line on the
// same 1280 x 720 streams, in the same run:
//   decode_*    8 channels decoded, converted and presented as fast as they
//               go, against 8 single-threaded ffmpeg decodes;
//   play_cpu_*  CPU time of 8 channels played at 1x by the video threads,
//               against 8 `ffmpeg -re` decodes converting to RGB32;
//   keyonly_*   cost of a key picture at 8x and 32x against
//               `ffmpeg -skip_frame nokey`;
//   backward_*  peak memory of one channel played backward.

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <thread>

#include "bench/Bench.h"
#include "engine/controller/NlpCtrl.h"
#include "engine/decode/BackwardStore.h"
#include "engine/decode/CodecCtx.h"
#include "engine/decode/VideoCtx.h"
#include "engine/present/HeadlessSurface.h"
#include "engine/present/Osd.h"
#include "tests/support/H264Stream.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace {
constexpr int kChannels = 8;
constexpr int kFps = 25;

using Clock = std::chrono::steady_clock;

double CpuSeconds(int who) {
  rusage u{};
  getrusage(who, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

long RssKiB() {
  std::ifstream f("/proc/self/statm");
  long pages = 0, resident = 0;
  f >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct BenchStream {
  std::string path;
  std::vector<NalUnit> nals;
  int pictures = 0;
  int keys = 0;
};

// A realistic stream (moving test pattern with noise) from the ffmpeg command line.
bool MakeStream(const std::string& path, int seconds, int gop, BenchStream* out) {
  const ProgramResult r = RunProgram({"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                      "testsrc2=size=1280x720:rate=25,noise=alls=12:allf=t", "-t",
                                      std::to_string(seconds), "-c:v", "libx264", "-preset", "veryfast", "-tune",
                                      "zerolatency", "-threads", "1", "-g", std::to_string(gop), "-bf", "0", "-x264-params",
                                      "scenecut=0:repeat-headers=1", "-f", "h264", path});
  if (r.exitCode != 0) {
    std::fprintf(stderr, "bench: ffmpeg could not make %s: %s\n", path.c_str(), r.output.c_str());
    return false;
  }
  std::ifstream f(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  out->path = path;
  out->nals = SplitAnnexB(bytes);
  for (const NalUnit& n : out->nals) {
    out->pictures += n.IsPicture();
    out->keys += n.Header() == 0x65;
  }
  return out->pictures > 0;
}

// What a video thread does for each packet it decodes, without the queue
// and the pacing: decode, convert into the surface, draw the overlay,
// present. `groupStep` > 0 decodes key pictures only, one group in that many.
int DecodeChannel(const std::vector<NalUnit>& nals, CPictureSurface* surface, int groupStep) {
  CCodecCtx codec;
  CSurfaceRenderCtx render;
  render.SetSurface(surface);
  const OsdSettings osd = COsdSettings().Copy();
  OsdChannelState state;
  state.speed = groupStep > 0 ? 8.0 * groupStep / 2 : 1.0;
  codec.Open(0, 0, 0);
  int shown = 0, groups = -1;
  auto receive = [&] {
    while (codec.Receive()) {
      if (codec.FrameWidth() != render.Width() || codec.FrameHeight() != render.Height()) {
        render.Create(codec.FrameWidth(), codec.FrameHeight());
        codec.Open(codec.FrameWidth(), codec.FrameHeight(), 32);
      }
      QImage* image = render.LockSurface();
      codec.ConvertFrame(image->bits(), int(image->bytesPerLine()));
      DrawOsd(*image, osd, state);
      render.PresentCropped({}, 0, 0);
      ++shown;
    }
  };
  for (const NalUnit& n : nals) {
    if (groupStep > 0) {
      if (!n.IsKey()) continue;
      if (n.Header() == 0x67) ++groups;
      if (groups % groupStep != 0) continue;
    }
    codec.Send(n.bytes.data(), n.bytes.size(), 0);
    receive();
  }
  codec.Send(nullptr, 0, 0);
  receive();
  return shown;
}

// Runs `body(channel)` on kChannels threads at once; wall seconds.
double InParallel(const std::function<void(int)>& body) {
  const auto t0 = Clock::now();
  std::vector<std::thread> threads;
  for (int c = 0; c < kChannels; ++c) threads.emplace_back(body, c);
  for (auto& t : threads) t.join();
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

double FfmpegParallel(const std::vector<std::string>& argv) {
  return InParallel([&](int) { RunProgram(argv); });
}

const BenchStream* Stream720(TempDir& dir) {
  static BenchStream stream;
  if (stream.pictures == 0 && !MakeStream(dir.File("ch720.h264"), 10, 25, &stream)) return nullptr;
  return &stream;
}
}  // namespace

TOV_BENCH(DecodeEightChannels) {
  EnsureGuiApp();
  static TempDir dir;
  const BenchStream* s = Stream720(dir);
  if (!s) return Report("decode_failed", 0);
  std::vector<CHeadlessSurface> surfaces(kChannels);
  std::atomic<int> shown{0};
  const double engine = InParallel([&](int c) { shown += DecodeChannel(s->nals, &surfaces[std::size_t(c)], 0); });
  const double ffmpeg = FfmpegParallel({"ffmpeg", "-hide_banner", "-loglevel", "error", "-threads", "1", "-i", s->path,
                                        "-f", "null", "-"});
  const double recorded = double(s->pictures) / kFps;
  Report("decode_8ch_pictures", shown.load());
  Report("decode_8ch_seconds", engine, "s");
  Report("decode_8ch_ffmpeg_seconds", ffmpeg, "s");
  Report("decode_8ch_ratio_to_ffmpeg", ffmpeg / engine);
  Report("decode_8ch_multiple_of_recorded_rate", recorded / engine);
}

TOV_BENCH(PlayCpuAtNormalSpeed) {
  EnsureGuiApp();
  static TempDir dir;
  const BenchStream* s = Stream720(dir);
  if (!s) return Report("play_cpu_failed", 0);
  CNlpCtrl ctrl;
  std::vector<CHeadlessSurface> surfaces(kChannels);
  ctrl.CreateChannels();
  std::array<MediaPacket, kChannels> cursor{};
  for (int c = 0; c < kChannels; ++c) {
    ctrl.SetChannelSurface(c, &surfaces[std::size_t(c)]);
    ctrl.m_switches[std::size_t(c)].audioOn = false;
    if (!ctrl.VideoQueue(c)->Init(8u << 20, 256u << 10, true) || !ctrl.AudioQueue(c)->Init(2u << 20, 16u << 10, true))
      return Report("play_cpu_failed", 0);
    ctrl.VideoQueue(c)->Flush(&cursor[std::size_t(c)]);
  }
  ctrl.m_playing = true;
  const double cpu0 = CpuSeconds(RUSAGE_SELF);
  const auto t0 = Clock::now();
  ctrl.StartChannelThreads();
  // The source's part: each channel's NAL units with a time record before
  // each picture, into its queue (which holds the feeder back when full).
  InParallel([&](int c) {
    CVBuffer2& q = *ctrl.VideoQueue(c);
    MediaPacket& cur = cursor[std::size_t(c)];
    auto queue = [&](int type, const std::uint8_t* bytes, std::size_t n) {
      cur.size = 0;
      std::uint8_t* at = nullptr;
      while (!(at = q.Reserve(&cur, std::int64_t(n)))) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      std::memcpy(at, bytes, n);
      cur.size = std::uint32_t(n);
      cur.type = type;
      cur.param = kFps;
      cur.speed = 1.0;
      cur.time = 1700000000;
      q.Push(&cur);
    };
    int picture = 0;
    for (const NalUnit& n : s->nals) {
      if (n.IsPicture()) {
        char digits[20];
        std::snprintf(digits, sizeof digits, "%016llX", (unsigned long long)(1000000 + picture++ * 40000));
        std::uint8_t record[20] = {0, 0, 0, 3};
        std::memcpy(record + 4, digits, 16);
        queue(kPacketTime, record, sizeof record);
      }
      queue(n.IsKey() ? kPacketKey : kPacketNonKey, n.bytes.data(), n.bytes.size());
    }
  });
  for (int c = 0; c < kChannels; ++c)
    while (surfaces[std::size_t(c)].PresentCount() < s->pictures - 1) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
  const double engineCpu = CpuSeconds(RUSAGE_SELF) - cpu0;
  ctrl.m_playing = false;
  ctrl.ReleaseQueues();
  ctrl.StopChannelThreads(10000);

  const double child0 = CpuSeconds(RUSAGE_CHILDREN);
  FfmpegParallel({"ffmpeg", "-hide_banner", "-loglevel", "error", "-re", "-threads", "1", "-i", s->path, "-sws_flags",
                  "fast_bilinear", "-pix_fmt", "bgra", "-f", "null", "-"});
  const double ffmpegCpu = CpuSeconds(RUSAGE_CHILDREN) - child0;
  Report("play_1x_8ch_wall_seconds", wall, "s");
  Report("play_1x_8ch_cpu_seconds", engineCpu, "s");
  Report("play_1x_8ch_ffmpeg_re_cpu_seconds", ffmpegCpu, "s");
  Report("play_1x_8ch_cpu_ratio_to_ffmpeg", engineCpu / ffmpegCpu);
}

TOV_BENCH(KeyOnlyPlay) {
  EnsureGuiApp();
  static TempDir dir;
  static BenchStream s;
  if (s.pictures == 0 && !MakeStream(dir.File("keys720.h264"), 20, 5, &s)) return Report("keyonly_failed", 0);
  // ffmpeg's start-up, measured on one picture, is taken out of its figure.
  const auto ffmpegCpu = [&](std::vector<std::string> extra) {
    std::vector<std::string> argv = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-threads", "1"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    for (const char* a : {"-i", s.path.c_str(), "-f", "null", "-"}) argv.push_back(a);
    const double c0 = CpuSeconds(RUSAGE_CHILDREN);
    for (int i = 0; i < 3; ++i) RunProgram(argv);
    return (CpuSeconds(RUSAGE_CHILDREN) - c0) / 3;
  };
  const double startup = ffmpegCpu({"-frames:v", "1"});
  const double perKeyFfmpeg = (ffmpegCpu({"-skip_frame", "nokey"}) - startup) / s.keys;
  Report("keyonly_ffmpeg_ms_per_key", perKeyFfmpeg * 1000, "ms");
  for (int rate : {8, 32}) {
    // Above 8x one group in (int)(rate / 4) is shown.
    const int step = rate > 8 ? rate / 4 : 1;
    CHeadlessSurface surface;
    int shown = 0;
    const double c0 = CpuSeconds(RUSAGE_THREAD);
    for (int i = 0; i < 3; ++i) shown = DecodeChannel(s.nals, &surface, step);
    const double perKey = (CpuSeconds(RUSAGE_THREAD) - c0) / 3 / std::max(shown, 1);
    const std::string name = "keyonly_" + std::to_string(rate) + "x";
    Report(name + "_pictures", shown);
    Report(name + "_ms_per_key", perKey * 1000, "ms");
    Report(name + "_ratio_to_ffmpeg", perKey / perKeyFfmpeg);
  }
}

TOV_BENCH(BackwardPlayMemory) {
  EnsureGuiApp();
  static TempDir dir;
  const BenchStream* s = Stream720(dir);
  if (!s) return Report("backward_failed", 0);
  // Groups in the order the source queues them backward: latest first.
  std::vector<std::vector<const NalUnit*>> groups;
  for (const NalUnit& n : s->nals) {
    if (n.Header() == 0x67 || groups.empty()) groups.emplace_back();
    groups.back().push_back(&n);
  }
  std::reverse(groups.begin(), groups.end());
  const long rss0 = RssKiB();
  long peak = rss0;
  CCodecCtx codec;
  CBackwardStore store;
  CSurfaceRenderCtx render;
  CHeadlessSurface surface;
  render.SetSurface(&surface);
  codec.Open(0, 0, 0);
  std::size_t peakStore = 0;
  for (const auto& group : groups) {
    for (const NalUnit* n : group) {
      codec.Send(n->bytes.data(), n->bytes.size(), 0);
      while (codec.Receive()) {
        if (codec.FrameWidth() != render.Width()) {
          render.Create(codec.FrameWidth(), codec.FrameHeight());
          codec.Open(codec.FrameWidth(), codec.FrameHeight(), 32);
          store.SetPictureSize(codec.FrameWidth(), codec.FrameHeight());
        }
        std::uint8_t* b = store.TakeBuffer();
        codec.CopyFrameToI420(b);
        store.Keep(codec.FrameIsKey(), 0);
        const std::uint8_t* picture = nullptr;
        std::int64_t t = 0;
        if (store.Next(&picture, &t)) {
          QImage* image = render.LockSurface();
          codec.ConvertI420(picture, image->bits(), int(image->bytesPerLine()));
          render.PresentCropped({}, 0, 0);
        }
        peakStore = std::max(peakStore, store.BufferCount() * store.PictureBytes());
        peak = std::max(peak, RssKiB());
      }
    }
  }
  Report("backward_1ch_pictures_shown", surface.PresentCount());
  Report("backward_1ch_store_peak_mib", double(peakStore) / (1 << 20), "MiB");
  Report("backward_1ch_rss_growth_mib", double(peak - rss0) / 1024, "MiB");
}
