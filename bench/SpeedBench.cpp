// Play speeds that keep their promise: at each rate of the speed slider,
// how fast the recording's time advances on the screen, as a ratio to the
// chosen rate (1.000 = exact):
//   speed_demo_*   the demo recording through the whole engine, channel 0,
//                  and the spread between its eight channels;
//   speed_720p_*   two 1280 x 720 channels, the largest pictures the viewer
//                  shows, fed straight into their queues.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <thread>

#include "bench/Bench.h"
#include "bench/TimedNals.h"
#include "engine/audio/AudioCtx.h"
#include "engine/controller/EngineApi.h"
#include "engine/controller/EngineMessages.h"
#include "engine/controller/NlpCtrl.h"
#include "tests/support/RecordingMessageTarget.h"
#include "engine/decode/VideoCtx.h"
#include "engine/present/HeadlessSurface.h"
#include "engine/present/Tick.h"
#include "player/core/PlayRates.h"
#include "tests/support/H264Stream.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"
#include "tools/fixture/StreamFixture.h"

namespace {
using Clock = std::chrono::steady_clock;
using Records = std::vector<CHeadlessSurface::Record>;

std::string RateName(double rate) {
  char buf[16];
  if (rate < 1) std::snprintf(buf, sizeof buf, "1_%dx", int(1 / rate + 0.5));
  else std::snprintf(buf, sizeof buf, "%dx", int(rate));
  return buf;
}

// Wall milliseconds between two pictures on the screen at `rate` when a
// group of pictures lasts `groupSeconds`: every picture below 2x, key
// pictures only from 2x, one group in (int)(rate / 4) above 8x.
double PictureIntervalMs(double rate, double groupSeconds) {
  if (rate < 2) return 40 / rate;
  const int groups = rate > 8 ? int(rate / 4) : 1;
  return 1000 * groupSeconds * groups / rate;
}

// Long enough for several pictures, short enough that the recording does
// not end (or run on into the next one) inside it.
int WindowMs(double rate, double groupSeconds, double dataSeconds) {
  const double pictures = std::clamp(6 * PictureIntervalMs(rate, groupSeconds), 2000.0, 8000.0);
  return int(std::min(pictures, 1000 * dataSeconds / rate));
}

// Pictures let by before measuring: the pacer settles on a new speed over
// a few pictures (it halves a large difference each time).
int SettlePictures(double rate) { return rate >= 2 ? 3 : 1; }

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Recording seconds per wall second over the pictures presented in the
// window [from, to) of `records`, divided by `rate`. A channel that stopped
// showing pictures long before the window's end is measured to its end.
double Ratio(const Records& records, std::size_t from, Tick windowEnd, double rate, double intervalMs) {
  // The first picture of a run may come before its first time record.
  while (from < records.size() && records[from].streamTime == 0) ++from;
  if (records.size() < from + 2) return 0;
  std::size_t last = from;
  while (last + 1 < records.size() && records[last + 1].tickMs.Since(windowEnd) <= 0) ++last;
  if (last == from) return 0;
  const CHeadlessSurface::Record& a = records[from];
  const CHeadlessSurface::Record& b = records[last];
  Tick end = b.tickMs;
  if (double(windowEnd.Since(end)) > 2 * intervalMs) end = windowEnd;
  const double wallMs = double(end.Since(a.tickMs));
  if (wallMs <= 0) return 0;
  return double(b.streamTime - a.streamTime) / 1000.0 / wallMs / rate;
}

struct Measured {
  double ratio = 0;   // channel 0
  double spread = 0;  // largest minus smallest ratio among the channels
};

// Lets each surface show a few pictures at the new rate, then measures
// over a window that leaves `dataSeconds` of the recording unread.
Measured MeasureWindow(const std::vector<std::unique_ptr<CHeadlessSurface>>& surfaces, double rate,
                       double groupSeconds, double dataSeconds) {
  std::vector<std::size_t> from(surfaces.size());
  for (std::size_t c = 0; c < surfaces.size(); ++c)
    from[c] = surfaces[c]->Records().size() + std::size_t(SettlePictures(rate));
  for (std::size_t c = 0; c < surfaces.size(); ++c)
    for (int tries = 0; tries < 1000 && surfaces[c]->Records().size() < from[c]; ++tries) Sleep(10);
  const double interval = PictureIntervalMs(rate, groupSeconds);
  Sleep(WindowMs(rate, groupSeconds, dataSeconds));
  const Tick end = TickNow();
  Measured m;
  double lo = 1e9, hi = -1e9;
  for (std::size_t c = 0; c < surfaces.size(); ++c) {
    const double r = Ratio(surfaces[c]->Records(), from[c], end, rate, interval);
    if (c == 0) m.ratio = r;
    lo = std::min(lo, r);
    hi = std::max(hi, r);
  }
  m.spread = hi - lo;
  return m;
}

void ReportRate(const std::string& prefix, double rate, const Measured& m, bool spread) {
  Report(prefix + RateName(rate) + "_ratio", m.ratio);
  if (spread) Report(prefix + RateName(rate) + "_channel_spread", m.spread);
}

// ---- The demo through the engine ----

Measured PlayDemoAt(const std::string& path, double rate) {
  RecordingMessageTarget messages;
  CNlpCtrl* ctrl = EngCreate();
  EngSetNotifyWindow(ctrl, &messages, 0);
  std::vector<std::unique_ptr<CHeadlessSurface>> surfaces;
  for (int c = 0; c < kChannelCount; ++c) {
    surfaces.push_back(std::make_unique<CHeadlessSurface>());
    EngSetChannelWindow(ctrl, surfaces.back().get(), c);
  }
  ctrl->CreateChannels();
  for (int c = 0; c < kChannelCount; ++c) ctrl->AudioThread(c)->SetSinkKind(AudioSinkKind::Null);
  Measured m;
  EngOpenSource(ctrl, path);
  const LoadedEntry* first = EngReadIndex(ctrl);
  if (first && EngPlay(ctrl, first, 0)) {
    EngSetSpeed(ctrl, rate);
    // Its first drive lasts 80 s; a window that runs past it would count
    // the 13 minutes to the next drive.
    m = MeasureWindow(surfaces, rate, 1.0, 36);
  }
  EngDestroy(ctrl);
  return m;
}

// ---- 720p streams fed into the queues ----

struct FedStream {
  std::vector<NalUnit> nals;
  int pictures = 0;
};

bool MakeFed720p(const std::string& path, int seconds, FedStream* out) {
  const ProgramResult r = RunProgram({"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                      "testsrc2=size=1280x720:rate=25", "-t", std::to_string(seconds), "-c:v",
                                      "libx264", "-preset", "ultrafast", "-g", "25", "-bf", "0", "-x264-params",
                                      "scenecut=0:repeat-headers=1", "-f", "h264", path});
  if (r.exitCode != 0) {
    std::fprintf(stderr, "bench: ffmpeg could not make %s: %s\n", path.c_str(), r.output.c_str());
    return false;
  }
  std::ifstream f(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  out->nals = SplitAnnexB(bytes);
  for (const NalUnit& n : out->nals) out->pictures += n.IsPicture();
  return out->pictures > 0;
}

// What the source queues for a channel: a time record before each picture,
// then its NAL units; the queue holds the feeder back while it is full.
void Feed(CNlpCtrl& ctrl, int c, const FedStream& s, double rate, const std::atomic<bool>& stop) {
  CVBuffer2& q = *ctrl.VideoQueue(c);
  MediaPacket cur;
  q.Flush(&cur);
  auto queue = [&](int type, const std::uint8_t* bytes, std::size_t n) {
    cur.size = 0;
    std::uint8_t* at = nullptr;
    while (!stop && !(at = q.Reserve(&cur, std::int64_t(n)))) Sleep(1);
    if (!at) return;
    std::memcpy(at, bytes, n);
    cur.size = std::uint32_t(n);
    cur.type = type;
    cur.param = 25;
    cur.speed = rate;
    cur.time = CardSeconds(1700000000);
    q.Push(&cur);
  };
  QueueTimedNals(s.nals, queue, [&] { return stop.load(); });
}

Measured PlayFedAt(const FedStream& s, double rate, int channels) {
  CNlpCtrl ctrl;
  std::vector<std::unique_ptr<CHeadlessSurface>> surfaces;
  ctrl.CreateChannels();
  for (int c = 0; c < kChannelCount; ++c) {
    if (c < channels) surfaces.push_back(std::make_unique<CHeadlessSurface>());
    ctrl.SetChannelSurface(c, c < channels ? surfaces.back().get() : nullptr);
    ctrl.m_switches[std::size_t(c)].audioOn = false;
    ctrl.m_switches[std::size_t(c)].videoOn = c < channels;
    if (!ctrl.VideoQueue(c)->Init(16u << 20, 512u << 10, true) || !ctrl.AudioQueue(c)->Init(2u << 20, 16u << 10, true))
      return {};  // no ring memory: nothing is measured
  }
  ctrl.m_speed = rate;
  ctrl.m_playing = true;
  ctrl.StartChannelThreads();
  std::atomic<bool> stop{false};
  std::vector<std::thread> feeders;
  for (int c = 0; c < channels; ++c) feeders.emplace_back([&, c] { Feed(ctrl, c, s, rate, stop); });
  const Measured m = MeasureWindow(surfaces, rate, 1.0, double(s.pictures) / 25 * 0.6);
  stop = true;
  ctrl.m_playing = false;
  ctrl.ReleaseQueues();
  for (auto& t : feeders) t.join();
  ctrl.StopChannelThreads(10000);
  return m;
}
}  // namespace

TOV_BENCH(SpeedRatiosDemo) {
  EnsureGuiApp();
  TempDir dir;
  std::string error;
  if (!WriteSdFile(DemoStream().card, dir.File("demo.sd"), true, &error)) return Report("speed_demo_failed", 0);
  for (double rate : kPlayRates) ReportRate("speed_demo_", rate, PlayDemoAt(dir.File("demo.sd"), rate), true);
}

TOV_BENCH(SpeedRatios720p) {
  EnsureGuiApp();
  static TempDir dir;
  static FedStream s;
  if (s.pictures == 0 && !MakeFed720p(dir.File("ch720.h264"), 80, &s)) return Report("speed_720p_failed", 0);
  for (double rate : kPlayRates) ReportRate("speed_720p_", rate, PlayFedAt(s, rate, 2), false);
}
