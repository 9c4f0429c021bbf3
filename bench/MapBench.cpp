// The map view with its real page: what one fix costs the GUI thread, and
// how long the page takes to draw a two-hour route.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QWebEnginePage>
#include <cstdio>
#include <functional>

#include "bench/Bench.h"
#include "player/core/AppConfig.h"
#include "player/ui/MapDlg.h"
#include "tests/support/TempDir.h"
#include "tools/fixture/GpsRoute.h"

namespace {

bool WaitUntil(const std::function<bool()>& done, int ms) {
  QDeadlineTimer deadline(ms);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

int DrawnPoints(QWebEnginePage* page) {
  int points = -1;
  bool done = false;
  page->runJavaScript("framePending ? -1 : trackPoints.length", [&](const QVariant& v) {
    points = v.toInt();
    done = true;
  });
  WaitUntil([&] { return done; }, 30000);
  return points;
}

}  // namespace

TOV_BENCH(MapRoute) {
  EnsureGuiApp();
  TempDir program;
  g_appConfig.UseFolders(program.path(), program.File("user"));
  CMapDlg map(nullptr);
  map.resize(500, 380);
  map.show();
  if (!WaitUntil([&] { return map.View().PageLoaded(); }, 60000)) return Report("map_failed", 0);

  // Two hours, one fix a second, every one a new point.
  constexpr int kFixes = 7200;
  std::vector<std::string> sentences;
  const WallSeconds start = MakeWall(2026, 5, 14, 8, 0, 0);
  for (int i = 0; i < kFixes; ++i) {
    GpsFix f;
    f.latitude = 25.0 + 2e-5 * i;
    f.longitude = 121.5 + 1e-5 * (i % 600);
    f.speedKmh = 40;
    f.course = (i / 10) % 360;  // turning slowly, as a car does
    sentences.push_back(RmcSentence(f, start + i));
  }
  map.ResetTrack();
  QElapsedTimer wall;
  wall.start();
  double guiSeconds = 0;
  for (int i = 0; i < kFixes; ++i) {
    QElapsedTimer one;
    one.start();
    map.SetVideoTime(std::int32_t(1'778'745'600 + i));
    map.UpdateMapFromGps(sentences[i].c_str());
    guiSeconds += one.nsecsElapsed() * 1e-9;
  }
  // The whole route came in one turn of the event loop: it goes as one script.
  QElapsedTimer flush;
  flush.start();
  map.FlushPageCalls();
  guiSeconds += flush.nsecsElapsed() * 1e-9;
  const int expected = kFixes - MapView::kClearingFixes;
  if (!WaitUntil([&] { return DrawnPoints(map.Page()) >= expected; }, 60000)) return Report("map_draw_failed", 0);
  const double drawSeconds = wall.nsecsElapsed() * 1e-9;
  const double perFixMs = guiSeconds * 1000 / kFixes;
  Report("map_fix_gui_ms", perFixMs, "ms");
  Report("map_fix_gui_ratio_to_1ms", perFixMs / 1.0);
  Report("map_route_7200_draw_seconds", drawSeconds, "s");
  Report("map_route_7200_ratio_to_0_5s", drawSeconds / 0.5);
}
