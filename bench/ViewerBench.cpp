// The viewer's own cost at 1x with eight channels on screen: the main
// window on the real engine (offscreen), playing eight 1280 x 720 channels
// at a recorder's 2 Mbit/s. The GUI thread's CPU time per second of play
// (the channel windows scaling each picture into their cells, the
// instruments, the timers), and of it the channel windows' painting alone,
// against the channels' video threads (decoding and converting the same
// pictures) over the same seconds.

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/Bench.h"
#include "bench/EightChannels.h"
#include "player/core/AppConfig.h"
#include "player/ui/MainDlg.h"
#include "player/ui/PanelDlg.h"
#include "tests/support/TempDir.h"

namespace {
constexpr int kMeasuredMs = 8000;

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// CPU seconds of this process's threads whose names start with `prefix`.
double ThreadsCpuSeconds(const std::string& prefix) {
  double total = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (name.rfind(prefix, 0) != 0) continue;
    std::ifstream sched(task.path() / "schedstat");
    double ns = 0;
    if (sched >> ns) total += ns / 1e9;
  }
  return total;
}

// Counts the channel windows' paint events and the GUI thread's CPU time in them.
class PaintMeter : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() != QEvent::Paint) return false;
    const double t0 = ThreadCpuSeconds();
    static_cast<QObject*>(watched)->event(e);  // the window's own painting, timed
    seconds += ThreadCpuSeconds() - t0;
    ++paints;
    return true;
  }
  double seconds = 0;
  long paints = 0;
};

bool EveryChannelShows(const CMainDlg& window) {
  for (int c = 0; c < kChannelCount; ++c)
    if (window.ChannelWindow(c)->ShownPicture().isNull()) return false;
  return true;
}

void RunEvents(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}
}  // namespace

TOV_BENCH(ViewerAtNormalSpeed) {
  EnsureGuiApp();
  TempDir dir;
  std::string error;
  // 3 blocks, about 21 s: 18 chunks a second for each channel.
  const std::string path = dir.File("viewer.sd");
  if (!WriteSdFile(EightChannelRecording(3, 1024, 8 * 18, 2000, true).card, path, true, &error))
    return Report("viewer_play_failed", 0);
  g_appConfig.UseFolders(dir.path(), dir.File("user"));
  PaintMeter meter;
  {
    CMainDlg window({"-f", QString::fromStdString(path)}, ScreenSize{1920, 1080});
    if (!window.OnInitDialog()) return Report("viewer_play_failed", 0);
    window.show();
    for (int c = 0; c < kChannelCount; ++c) window.ChannelWindow(c)->installEventFilter(&meter);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!EveryChannelShows(window) && std::chrono::steady_clock::now() < deadline) RunEvents(50);
    if (!EveryChannelShows(window)) return Report("viewer_play_failed", 0);
    RunEvents(1000);  // past the start

    meter.seconds = 0;
    meter.paints = 0;
    const double gui0 = ThreadCpuSeconds(), video0 = ThreadsCpuSeconds("tov-video-");
    const auto t0 = std::chrono::steady_clock::now();
    RunEvents(kMeasuredMs);
    const double played = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double gui = ThreadCpuSeconds() - gui0, video = ThreadsCpuSeconds("tov-video-") - video0;

    Report("viewer_1x_8ch_gui_cpu_per_play_s", gui / played, "s");
    Report("viewer_1x_8ch_panel_paint_cpu_per_play_s", meter.seconds / played, "s");
    Report("viewer_1x_8ch_panel_paints_per_s", double(meter.paints) / played);
    Report("viewer_1x_8ch_video_threads_cpu_per_play_s", video / played, "s");
    Report("viewer_1x_8ch_gui_ratio_to_decode", gui / video);
    Report("viewer_1x_8ch_panel_paint_ratio_to_decode", meter.seconds / video);
  }
}
