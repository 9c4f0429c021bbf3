// Pictures and sound of the engine against the ffmpeg command line on the
// same 1280 x 720 streams, in the same run:
//   decode_*    8 channels decoded, converted and presented as fast as they
//               go, against 8 single-threaded ffmpeg decodes;
//   play_cpu_*  CPU time of 8 channels played at 1x by the video threads,
//               against 8 `ffmpeg -re` decodes converting to RGB32;
//   keyonly_*   cost of a key picture at 8x and 32x against
//               `ffmpeg -skip_frame nokey`;
//   backward_*  peak memory and decodes of one channel played backward,
//               each in a process of its own, at 720p (groups of one and
//               of four seconds) and at 1080p (decoded without the
//               presenter, which refuses pictures over 1280 x 720).

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include <QPainter>

#include "bench/Bench.h"
#include "bench/TimedNals.h"
#include "engine/controller/NlpCtrl.h"
#include "engine/decode/BackwardDecoder.h"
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

struct BenchStream {
  std::string path;
  std::vector<NalUnit> nals;
  int pictures = 0;
  int keys = 0;
};

// A stream from the ffmpeg command line: without a bit rate the moving test
// pattern with noise of the first figures; with one, the moving pattern at
// that rate, as a recorder writes it.
struct StreamSpec {
  int width = 1280, height = 720;
  int seconds = 10;
  int gop = 25;
  int kbits = 0;
};

bool MakeStream(const std::string& path, const StreamSpec& spec, BenchStream* out) {
  const std::string size = std::to_string(spec.width) + "x" + std::to_string(spec.height);
  std::vector<std::string> argv = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                   "testsrc2=size=" + size + ":rate=25" + (spec.kbits ? "" : ",noise=alls=12:allf=t"),
                                   "-t", std::to_string(spec.seconds), "-c:v", "libx264", "-preset", "veryfast",
                                   "-tune", "zerolatency", "-threads", "1", "-g", std::to_string(spec.gop), "-bf", "0"};
  if (spec.kbits) {
    const std::string rate = std::to_string(spec.kbits) + "k";
    for (const std::string& a : {std::string("-b:v"), rate, std::string("-maxrate"), rate, std::string("-bufsize"), rate})
      argv.push_back(a);
  }
  for (const char* a : {"-x264-params", "scenecut=0:repeat-headers=1", "-f", "h264"}) argv.push_back(a);
  argv.push_back(path);
  const ProgramResult r = RunProgram(argv);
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

bool MakeStream(const std::string& path, int seconds, int gop, BenchStream* out) {
  StreamSpec spec;
  spec.seconds = seconds;
  spec.gop = gop;
  return MakeStream(path, spec, out);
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
  int shown = 0, groups = -1, width = 0, height = 0;
  bool presents = false;
  // Pictures larger than a channel shows (the recorder records at most
  // 1280 x 720) are converted into an image of our own: the decode and
  // conversion cost, without the present the viewer would refuse.
  QImage own;
  auto receive = [&] {
    while (codec.Receive()) {
      if (codec.FrameWidth() != width || codec.FrameHeight() != height) {
        width = codec.FrameWidth();
        height = codec.FrameHeight();
        presents = render.Create(width, height);
        own = presents ? QImage() : QImage(width, height, QImage::Format_RGB32);
        codec.Open(width, height, 32);
      }
      QImage* image = presents ? render.LockSurface() : &own;
      if (!image) continue;  // past the picture budget: nothing to draw into
      codec.ConvertFrame(image->bits(), int(image->bytesPerLine()));
      DrawOsd(*image, osd, state);
      if (presents) render.PresentCropped({}, 0, 0);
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

namespace {
void DecodeFigures(const std::string& name, const BenchStream& s) {
  std::vector<CHeadlessSurface> surfaces(kChannels);
  std::atomic<int> shown{0};
  const double engine = InParallel([&](int c) { shown += DecodeChannel(s.nals, &surfaces[std::size_t(c)], 0); });
  const double ffmpeg = FfmpegParallel({"ffmpeg", "-hide_banner", "-loglevel", "error", "-threads", "1", "-i", s.path,
                                        "-f", "null", "-"});
  const double recorded = double(s.pictures) / kFps;
  Report(name + "_pictures", shown.load());
  Report(name + "_seconds", engine, "s");
  Report(name + "_ffmpeg_seconds", ffmpeg, "s");
  Report(name + "_ratio_to_ffmpeg", ffmpeg / engine);
  Report(name + "_multiple_of_recorded_rate", recorded / engine);
}
}  // namespace

TOV_BENCH(DecodeEightChannels) {
  EnsureGuiApp();
  static TempDir dir;
  const BenchStream* s = Stream720(dir);
  if (!s) return Report("decode_failed", 0);
  DecodeFigures("decode_8ch", *s);
}

// The same at the bit rates recorders write: 720p at 2 Mbit/s, 1080p at 4 and 8.
// The viewer shows no picture over 1280 x 720, so the 1080p figures are the
// decode and conversion alone.
TOV_BENCH(DecodeAtRecorderRates) {
  EnsureGuiApp();
  TempDir dir;
  struct Rate {
    const char* name;
    int width, height, kbits;
  };
  for (const Rate& r : {Rate{"decode_8ch_720p_2mbit", 1280, 720, 2000}, Rate{"decode_8ch_1080p_4mbit", 1920, 1080, 4000},
                        Rate{"decode_8ch_1080p_8mbit", 1920, 1080, 8000}}) {
    BenchStream s;
    if (!MakeStream(dir.File(std::string(r.name) + ".h264"), {r.width, r.height, 6, 25, r.kbits}, &s))
      return Report(std::string(r.name) + "_failed", 0);
    Report(std::string(r.name) + "_mbit_per_s", double(std::filesystem::file_size(s.path)) * 8 / 1e6 / 6, "Mbit/s");
    DecodeFigures(r.name, s);
  }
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
      cur.time = CardSeconds(1700000000);
      q.Push(&cur);
    };
    QueueTimedNals(s->nals, queue);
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

namespace {
// From /proc/self/status: "VmHWM" (the peak resident size) or "VmRSS", KiB.
long StatusKiB(const char* field) {
  std::ifstream f("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(f, line))
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + key.size());
  return 0;
}

// One channel's backward play as its video thread does it: the decoder and
// the store, each decoded picture showing the latest waiting one, which is
// converted and presented. Pictures the presenter refuses (larger than the
// recorder records) are converted into a plain picture instead.
class BackwardChannel final : public CBackwardDecoder::Client {
 public:
  BackwardChannel() : m_decoder(m_codec, m_store, *this) {
    m_render.SetSurface(&m_surface);
    m_codec.Open(0, 0, 0);
  }
  void Play(const std::vector<std::vector<const NalUnit*>>& groups) {
    for (const auto& group : groups)
      for (const NalUnit* n : group)
        m_decoder.Feed(n->bytes.data(), n->bytes.size(), {n->IsKey() ? kPacketKey : kPacketNonKey, kFps, -1.0, 0, 0});
    m_decoder.EndGroup();
    while (ShowOne()) {
    }
  }
  void OnPicture(const PacketInfo&) override {
    const int w = m_codec.FrameWidth(), h = m_codec.FrameHeight();
    if (w != m_plain.width() || h != m_plain.height()) {
      m_presenter = m_render.Create(w, h);
      m_codec.Open(w, h, 32);
      m_store.SetPictureSize(w, h);
      m_plain = QImage(w, h, QImage::Format_RGB32);
    }
    ShowOne();
    if (std::uint8_t* b = m_store.TakeBuffer()) {
      m_codec.CopyFrameToI420(b);
      m_store.Keep(0);
    }
    m_peakStore = std::max(m_peakStore, m_store.Bytes());
    m_peakRss = std::max(m_peakRss, StatusKiB("VmRSS"));
  }
  bool PlaysBackward() const override { return true; }

  CBackwardStore m_store;
  CCodecCtx m_codec;
  CBackwardDecoder m_decoder;
  CSurfaceRenderCtx m_render;
  CHeadlessSurface m_surface;
  QImage m_plain;
  bool m_presenter = false;
  std::uint64_t m_shown = 0;
  std::size_t m_peakStore = 0;
  long m_peakRss = 0;

 private:
  bool ShowOne() {
    const std::uint8_t* picture = nullptr;
    std::int64_t t = 0;
    if (!m_store.Next(&picture, &t)) return false;
    QImage* image = m_presenter ? m_render.LockSurface() : &m_plain;
    if (!image) image = &m_plain;
    m_codec.ConvertI420(picture, image->bits(), int(image->bytesPerLine()));
    if (m_presenter) m_render.PresentCropped({}, 0, 0);
    ++m_shown;
    return true;
  }
};

// One channel played backward: the pictures shown of all, the decodes a
// picture took (against one), the store's peak against its limit, and the
// process's peak resident growth (VmHWM, and sampled as before). Run in a
// process of its own, so that no heap freed by an earlier benchmark hides
// the growth.
void BackwardFigures(const std::string& name, const BenchStream* s) {
  if (!s) return Report(name + "_failed", 0);
  // Groups in the order the source queues them backward: latest first.
  std::vector<std::vector<const NalUnit*>> groups;
  for (const NalUnit& n : s->nals) {
    if (n.Header() == 0x67 || groups.empty()) groups.emplace_back();
    groups.back().push_back(&n);
  }
  std::reverse(groups.begin(), groups.end());
  const long rss0 = StatusKiB("VmRSS");
  auto channel = std::make_unique<BackwardChannel>();
  channel->Play(groups);
  const long hwm = StatusKiB("VmHWM");
  Report(name + "_pictures", s->pictures);
  Report(name + "_pictures_shown", double(channel->m_shown));
  if (!channel->m_presenter) Report(name + "_presenter_refuses_size_decode_alone", 1);
  Report(name + "_decodes_per_picture", double(channel->m_decoder.DecodedPictures()) / s->pictures);
  Report(name + "_store_peak_mib", double(channel->m_peakStore) / (1 << 20), "MiB");
  Report(name + "_store_peak_ratio_to_limit", double(channel->m_peakStore) / double(CBackwardStore::kDefaultLimit));
  Report(name + "_vmhwm_growth_mib", double(hwm - rss0) / 1024, "MiB");
  Report(name + "_rss_sampled_growth_mib", double(channel->m_peakRss - rss0) / 1024, "MiB");
}

void AloneBackward(const std::string& name, const StreamSpec& spec) {
  EnsureGuiApp();
  TempDir dir;
  BenchStream s;
  BackwardFigures(name, MakeStream(dir.File("back.h264"), spec, &s) ? &s : nullptr);
}
}  // namespace

TOV_BENCH(AloneBackward720) {
  EnsureGuiApp();
  TempDir dir;
  BackwardFigures("backward_1ch", Stream720(dir));
}

// Groups of four seconds: longer than a channel's store holds.
TOV_BENCH(AloneBackward720LongGroups) { AloneBackward("backward_1ch_720p_2mbit_gop100", {1280, 720, 12, 100, 2000}); }

TOV_BENCH(AloneBackward1080) { AloneBackward("backward_1ch_1080p_4mbit", {1920, 1080, 10, 25, 4000}); }

TOV_BENCH(BackwardPlayMemory) {
  RunAlone("AloneBackward720");
  RunAlone("AloneBackward720LongGroups");
  RunAlone("AloneBackward1080");
}

// The viewer's own cost at 1x with eight channels on screen: each panel
// paints the newest picture stretched over itself with smoothing on the GUI
// thread (as the channel window does), against decoding the same pictures.
TOV_BENCH(ViewerPaintAtNormalSpeed) {
  EnsureGuiApp();
  TempDir dir;
  BenchStream s;
  if (!MakeStream(dir.File("view720.h264"), {1280, 720, 2, 25, 2000}, &s)) return Report("viewer_failed", 0);
  CHeadlessSurface surface({}, std::size_t(s.pictures));
  const double d0 = CpuSeconds(RUSAGE_THREAD);
  DecodeChannel(s.nals, &surface, 0);
  const double decodeCpu = CpuSeconds(RUSAGE_THREAD) - d0;
  const std::vector<PresentedPicture> pictures = surface.Kept();
  if (pictures.empty()) return Report("viewer_failed", 0);
  // Eight panels of a 1920 x 1080 screen, four by two under the controls.
  QImage panel(480, 360, QImage::Format_ARGB32_Premultiplied);
  const double p0 = CpuSeconds(RUSAGE_THREAD);
  for (int c = 0; c < kChannels; ++c)
    for (const PresentedPicture& picture : pictures) {
      QPainter p(&panel);
      p.setRenderHint(QPainter::SmoothPixmapTransform, true);
      p.drawImage(panel.rect(), picture.image, picture.image.rect());
    }
  const double paintCpu = CpuSeconds(RUSAGE_THREAD) - p0;
  const double recorded = double(pictures.size()) / kFps;
  Report("viewer_1x_8ch_paint_cpu_per_recorded_s", paintCpu / recorded, "s");
  Report("viewer_1x_8ch_decode_cpu_per_recorded_s", decodeCpu * kChannels / recorded, "s");
  Report("viewer_1x_8ch_paint_ratio_to_decode", paintCpu / (decodeCpu * kChannels));
}
