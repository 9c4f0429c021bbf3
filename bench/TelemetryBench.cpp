// The instruments, the strips and the calendar: their share of one core
// while eight channels at 1x each announce a trailer per picture, and the
// time one repaint of all of them takes.

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <cstring>
#include <ctime>

#include "bench/Bench.h"
#include "player/core/MainLayout.h"
#include "player/core/TrailerHandler.h"
#include "player/skin/DigiStatic.h"
#include "player/ui/CompassView.h"
#include "player/ui/GsensorChart.h"
#include "player/ui/MapDlg.h"
#include "player/ui/MonthCalCtrlEx.h"
#include "player/ui/SpeedUnitPicture.h"
#include "player/ui/TimelineGrid.h"
#include "player/ui/TimelinePanel.h"

namespace {

constexpr int kChannels = 8;
constexpr int kPicturesPerSecond = 30;

// CPU time of the calling thread alone, so waiting and work done on other threads stay out of the
// figure.
double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + ts.tv_nsec / 1e9;
}

ChunkTrailer MovingTrailer(int k) {
  ChunkTrailer t{};
  t.magic[2] = 0x01;
  t.magic[3] = 0xA5;
  t.time = {226, 6, 1, 12, 30, std::uint8_t(k % 60)};
  t.sampleCount = kMaxGsensorSamples;
  // The first value stays within -350 to 349 and shifts with k, the second within -250 to 249.
  // With k = 5 and i = 10 the first is 375 - 350 = 25.
  for (int i = 0; i < kMaxGsensorSamples; ++i)
    t.samples[i] = {std::int16_t((i * 37 + k) % 700 - 350), std::int16_t((i * 11) % 500 - 250), 256};
  // The size argument keeps the sentence inside t.text. With k = 100 the latitude field is
  // 5230.0100, the speed 50.0 and the course 100.0, so neighbouring messages differ in all three.
  std::snprintf(t.text, sizeof t.text, "$GPRMC,123000,A,5230.%04d,N,01320.0000,E,%d.0,%d.0,010626,,,A*00", k % 10000,
                40 + k % 30, k % 360);
  return t;
}

// Every widget the trailers and the play timer repaint, at mode 0's places.
struct Instruments {
  // Declared first so that it is destroyed last: the widgets below are members with this window as
  // parent, and a parent that went before them would delete them itself.
  QWidget window;
  CMapDlg map{&window};
  ChunkTrailer next{};
  std::uint32_t tick = 0;
  // The callbacks capture this, so the object must stay where it was built. Redraw paints widgets
  // declared further down, so it must not run until they are constructed.
  TrailerHandler handler{map, {
      .fetchTrailer = [this](ChunkTrailer* out) { *out = next; return true; },
      .exportRunning = [] { return false; },
      .exportProgress = [](const ChunkTrailer&) {},
      .redrawInstruments = [this] { Redraw(); },
      .tickMs = [this] { return tick; },
  }};
  CGsensorChart chart{&window, handler.Curves()};
  CCompassView compass{&window};
  CSpeedUnitPicture unit{&window};
  CDigiStatic digits{&window};
  CTimelinePanel timeline{&window, {[](TimeSeconds) {}, [](bool) {}}};
  QImage target{1920, 1080, QImage::Format_ARGB32_Premultiplied};

  Instruments() {
    const ModeGeometry& g = Geometry(0);
    window.resize(1920, 1080);
    auto place = [](QWidget& w, const LayoutRect& r) { w.setGeometry(r.left, r.top, r.Width(), r.Height()); };
    place(chart, g.chart);
    place(compass, g.compass);
    place(unit, g.speedUnit);
    place(digits, g.speedReadout);
    chart.SetFace(g.chartFace, g.chartLeftMargin);
    compass.SetMode(0, g.compassFace, g.needle);
    unit.SetBitmap(SpeedUnitBitmap(0, 0));
    handler.Curves().SetCapacity(chart.Shape().Capacity());
    timeline.Place(g);
    std::vector<RecordingSpan> spans;
    // Recordings of 1200 s, one every 3000 s, leave gaps of 1800 s; the 200 of them span just
    // under seven days.
    for (int k = 0; k < 200; ++k) {
      RecordingSpan s;
      s.start = 1780300000 + k * 3000;
      s.end = s.start + 1200;
      spans.push_back(s);
    }
    timeline.SetRecordings(spans, 0);
    timeline.Follow(spans[100].start + 60);
  }
  // Renders at once into the image, at the widget's position in its parent, so the cost falls
  // inside the caller's timing instead of in a later paint event.
  void Paint(QWidget& w) {
    QPainter p(&target);
    w.render(&p, w.pos(), QRegion(), QWidget::DrawChildren);
  }
  void Redraw() {
    compass.SetFix(map.Fix());
    digits.SetText("045");
    Paint(chart);
    Paint(compass);
    Paint(unit);
    Paint(digits);
  }
  void RepaintAll() {
    Redraw();
    Paint(*timeline.Calendar());
    for (int i = 0; i < 4; ++i) Paint(*timeline.Grid(i));
  }
};

}  // namespace

TOV_BENCH(TelemetryInstruments) {
  EnsureGuiApp();
  Instruments in;
  constexpr int kMessages = kChannels * kPicturesPerSecond;
  // Warm the face and font caches, then one second of messages.
  in.RepaintAll();
  const double start = ThreadCpuSeconds();
  for (int k = 0; k < kMessages; ++k) {
    in.next = MovingTrailer(k);
    // Spreads the 240 messages over one second: k = 0 gives 1000, k = 1 gives 1004, k = 239 gives
    // 1995.
    in.tick = static_cast<std::uint32_t>(1000 + k * 1000.0 / kMessages);  // one second of pictures
    in.handler.OnTrailerReady();
  }
  // One minute after the time the constructor followed, and inside the same recording, which ends
  // at 1200 s.
  in.timeline.Follow(1780300000 + 100 * 3000 + 120);  // the once-a-minute follow
  const double cpu = ThreadCpuSeconds() - start;
  // The messages stand for one second of play, so CPU seconds are already the share of a core:
  // 0.05 s reports 5.
  Report("telemetry_8ch_1x_core_percent", 100 * cpu / 1.0, "%");
  Report("telemetry_repaint_all_ms", 1000 * BestSeconds(20, [&] { in.RepaintAll(); }), "ms");
}
