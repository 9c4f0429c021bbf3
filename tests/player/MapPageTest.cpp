// The map view with its real page, headless in QtWebEngine: the route of the
// demo drive drawn and read back through the page's script, a click on the
// track reaching the seek, the reset rule on the page, a "mapdlg.htm" of the
// user's in place of the built-in page, and remote scripts refused.

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QMessageBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebEnginePage>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

#include "player/core/AppConfig.h"
#include "player/ui/MapDlg.h"
#include "resources/map/MapPage.h"
#include "tests/player/QtTestApp.h"
#include "tests/settings/FileText.h"
#include "tests/support/TempDir.h"
#include "tools/fixture/GpsRoute.h"

namespace {

constexpr int kPageDeadlineMs = 60000;  // a loaded machine starts Chromium slowly

bool WaitForPage(const std::function<bool()>& done) { return WaitUntil(done, kPageDeadlineMs); }

// Turns the page's asynchronous answer into a return value by waiting until the callback has run.
// On a timeout the test is marked as failed but goes on with an invalid QVariant, which callers
// read as an empty string or false.
QVariant RunScript(QWebEnginePage* page, const QString& script) {
  QVariant result;
  bool done = false;
  page->runJavaScript(script, [&](const QVariant& v) {
    result = v;
    done = true;
  });
  EXPECT_TRUE(WaitForPage([&] { return done; })) << "no answer from the page to " << script.toStdString();
  return result;
}

// Keeps the numbers beside the sentence made from them, so that a test can feed the one and
// compare what the page drew with the other.
struct DemoFix {
  double lat, lng, kmh, course;
  std::string sentence;
};

// The demo drive as the recorder stores it, one fix a second while the car
// moves (a fix where it stands adds no point to the track).
std::vector<DemoFix> DemoDrive(int count) {
  const GpsRoute route;
  const WallSeconds start = MakeWall(2026, 5, 14, 8, 12, 0);
  std::vector<DemoFix> fixes;
  // t counts seconds of the route and runs on through a halt, so neighbours in the list can lie
  // more than a second apart in their sentences. The loop ends on the number of fixes kept, not on
  // the seconds passed.
  for (int t = 0; int(fixes.size()) < count; ++t) {
    const GpsFix f = route.At(t);
    if (f.speedKmh < 5) continue;
    fixes.push_back({f.latitude, f.longitude, f.speedKmh, f.course, RmcSentence(f, start + t)});
  }
  return fixes;
}

class MapPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureQtApp();
    g_appConfig.UseFolders(program.path(), program.File("user"));
    // The default position has to be on file before the map opens; the test with its own page
    // reads the latitude back as 25.030000.
    WriteText(program.File("Config.ini"), "[Config]\nm_default_lng=121.5\nm_default_lat=25.03\n");
  }
  void TearDown() override { map.reset(); }

  void OpenMap() {
    map = std::make_unique<CMapDlg>(nullptr);
    map->resize(500, 380);
    map->show();
    ASSERT_TRUE(WaitForPage([&] { return map->View().PageLoaded(); })) << "the map page never finished loading";
  }
  // Sends the waiting page calls first, so the answer covers every fix fed so far. A page without
  // routeState gives an empty object instead of a script error.
  QJsonObject State() {
    map->FlushPageCalls();
    const QVariant v = RunScript(map->Page(), "typeof routeState === 'function' ? routeState() : '{}'");
    return QJsonDocument::fromJson(v.toString().toUtf8()).object();
  }
  // The time goes in before the fix, so it is reduced by the speed of the fix before it. For
  // drive[39] that is the speed of drive[38], and the expected segment time below relies on this
  // order.
  void Feed(const DemoFix& f, std::int32_t trailerTime) {
    map->SetVideoTime(trailerTime);
    map->UpdateMapFromGps(f.sentence.c_str());
  }

  TempDir program;
  std::unique_ptr<CMapDlg> map;
};

}  // namespace

TEST_F(MapPageTest, DrawsTheDemoRouteFromTheEleventhFixWithTheCarOnItsLastPoint) {
  OpenMap();
  QJsonObject s = State();
  ASSERT_TRUE(s["ready"].toBool()) << "setMap did not make the map";
  EXPECT_EQ(s["leaflet"].toString().toStdString(), BundledLeafletVersion());
  map->ResetTrack();
  const std::vector<DemoFix> drive = DemoDrive(40);
  const std::int32_t t0 = 1'778'746'320;
  for (int i = 0; i < 10; ++i) Feed(drive[i], t0 + i);
  s = State();
  EXPECT_TRUE(s["points"].toArray().isEmpty()) << "the first ten fixes after a reset drew";
  for (int i = 10; i < 40; ++i) Feed(drive[i], t0 + i);
  s = State();
  const QJsonArray points = s["points"].toArray();
  // Forty fixes less the ten held back after the reset; point i is therefore drive[10 + i].
  ASSERT_EQ(points.size(), 30);
  for (int i = 0; i < 30; ++i) {
    // 1e-5 degree is about a metre of latitude, which leaves room for the rounding of coordinates
    // that travel as text.
    EXPECT_NEAR(points[i].toArray()[0].toDouble(), drive[10 + i].lat, 1e-5) << i;
    EXPECT_NEAR(points[i].toArray()[1].toDouble(), drive[10 + i].lng, 1e-5) << i;
  }
  // A segment per step, each carrying the time of its end (the trailer time
  // less the distance at the speed before it).
  const QJsonArray segments = s["segments"].toArray();
  // Thirty points are joined by 29 segments, so segment 28 ends at drive[39]. Its time is t0 + 39
  // less kmh / 3.6, taken as seconds: 36 km/h would take off 10. The speed was rounded to knots in
  // the sentence, so the truncated result may differ by one.
  ASSERT_EQ(segments.size(), 29);
  const int expected = int(double(t0 + 39) - drive[38].kmh / 3.6);
  EXPECT_NEAR(segments[28].toInt(), expected, 1);
  const QJsonArray markers = s["markers"].toArray();
  ASSERT_EQ(markers.size(), 2);
  EXPECT_EQ(markers[0].toObject()["title"].toString(), "Start Point");
  const QJsonObject car = markers[1].toObject();
  EXPECT_EQ(car["title"].toString(), "Car Point");
  EXPECT_NEAR(car["lat"].toDouble(), drive[39].lat, 1e-5);
  EXPECT_NEAR(car["lng"].toDouble(), drive[39].lng, 1e-5);
  // Sixteen icons share the circle at 22.5 degrees each, and the modulo brings the top end back to
  // north: course 355 gives 15.8, rounds to 16 and becomes icon 0.
  const int heading = int(std::lround(drive[39].course / 22.5)) % 16;
  EXPECT_NEAR(car["icon"].toInt(), heading, 1) << "course " << drive[39].course;
}

TEST_F(MapPageTest, AClickOnTheTrackSeeksToItsTimeAndRestartsTheTrack) {
  OpenMap();
  map->ResetTrack();
  const std::vector<DemoFix> drive = DemoDrive(20);
  const std::int32_t t0 = 1'778'746'320;
  for (int i = 0; i < 20; ++i) Feed(drive[i], t0 + i);
  const QJsonArray segments = State()["segments"].toArray();
  // Twenty fixes less ten leave ten points, and so nine segments.
  ASSERT_EQ(segments.size(), 9);
  QSignalSpy cleared(map.get(), &CMapDlg::GsensorClearRequested);
  QSignalSpy seek(map.get(), &CMapDlg::SeekRequested);
  // Fires the click midway between points 4 and 5, so the time that comes back must be that of
  // segment 4, the step joining them.
  RunScript(map->Page(), R"(var p = trackPoints;
      pieces[0].fire('click', { latlng: L.latLng((p[4].lat + p[5].lat) / 2, (p[4].lng + p[5].lng) / 2) }); true)");
  ASSERT_TRUE(WaitForPage([&] { return seek.count() > 0; })) << "the click never reached the program";
  EXPECT_EQ(cleared.count(), 1);
  EXPECT_EQ(seek.takeFirst()[0].toUInt(), quint32(segments[4].toInt()));
  EXPECT_TRUE(State()["points"].toArray().isEmpty());
  // Ten fixes pass again before drawing resumes.
  for (int i = 0; i < 10; ++i) Feed(drive[i], t0 + i);
  EXPECT_TRUE(State()["points"].toArray().isEmpty());
  Feed(drive[10], t0 + 10);
  // The click started the count again, so the eleventh fix after it is the first to leave a point.
  EXPECT_EQ(State()["points"].toArray().size(), 1);
}

TEST_F(MapPageTest, OnlyTheRoadSelectionCallbackIsOfferedToThePage) {
  OpenMap();
  // The one thing besides the callback that the channel offers, deleteLater,
  // leaves the host object in place.
  RunScript(map->Page(), R"(new QWebChannel(qt.webChannelTransport, function (c) {
      if (c.objects.mapHost.deleteLater) c.objects.mapHost.deleteLater(); }); true)");
  map->ResetTrack();
  const std::vector<DemoFix> drive = DemoDrive(13);
  for (int i = 0; i < 13; ++i) Feed(drive[i], 100 + i);
  // Thirteen fixes leave three points and two segments, enough of a track to click on.
  ASSERT_EQ(State()["segments"].toArray().size(), 2);
  QSignalSpy seek(map.get(), &CMapDlg::SeekRequested);
  RunScript(map->Page(), "pieces[0].fire('click', { latlng: trackPoints[1] }); true");
  // Only a living host object can pass the click on, so had deleteLater destroyed it, this wait
  // would run out its full minute.
  EXPECT_TRUE(WaitForPage([&] { return seek.count() > 0; })) << "the host object is gone";
}

TEST_F(MapPageTest, AMapPageBesideTheProgramTakesThePlaceOfTheBuiltInOne) {
  // The page records the calls it gets, with the field values at that moment. It lacks fields that
  // the program also pushes, such as map_lng, and refreshMap must run all the same.
  WriteText(program.File("mapdlg.htm"), R"(<html><body>
    <input type="hidden" id="map_lat"><input type="hidden" id="map_status"><input type="hidden" id="Index">
    <input type="hidden" id="default_lat"><script>
    var calls = [];
    function setMap() { calls.push('setMap:' + document.getElementById('default_lat').value); }
    function clearPaths() { calls.push('clear'); }
    function refreshMap() { calls.push('refresh:' + document.getElementById('map_status').value + ':' +
                                       document.getElementById('map_lat').value); }
    </script></body></html>)");
  OpenMap();
  EXPECT_EQ(map->PageUrl().toLocalFile().toStdString(), program.File("mapdlg.htm"));
  map->ResetMap();
  const std::vector<DemoFix> drive = DemoDrive(11);
  for (int i = 0; i < 11; ++i) Feed(drive[i], 100 + i);
  map->FlushPageCalls();
  const QString calls = RunScript(map->Page(), "calls.join(' ')").toString();
  QString lat = QString::number(drive[10].lat, 'f', 6);
  // The eleven clears are one from ResetMap and one for each of the ten fixes held back; the
  // eleventh fix then refreshes, with its latitude at six decimals.
  EXPECT_EQ(calls.toStdString(), ("setMap:25.030000" + QString(" clear").repeated(11) + " refresh:running:" + lat)
                                     .toStdString());
}

TEST_F(MapPageTest, ARemoteScriptIsRefusedWhileATileImageMayLoad) {
  // A local server stands for the remote host and notes each path asked for. It answers 404 every
  // time, as only the arrival of a request matters.
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  QStringList requested;
  QObject::connect(&server, &QTcpServer::newConnection, [&] {
    while (QTcpSocket* s = server.nextPendingConnection()) {
      QObject::connect(s, &QTcpSocket::readyRead, s, [s, &requested] {
        const QList<QByteArray> line = s->readLine().split(' ');
        if (line.size() > 1) requested << QString::fromLatin1(line[1]);
        s->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        s->disconnectFromHost();
      });
    }
  });
  OpenMap();
  const QString base = QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort());
  // The image counts as done on load or on error, because the 404 makes it fail even though its
  // request was let through.
  RunScript(map->Page(), QStringLiteral(R"(
      window.scriptRefused = false; window.imageDone = false;
      var s = document.createElement('script');
      s.onerror = function () { window.scriptRefused = true; };
      s.src = '%1/evil.js'; document.head.appendChild(s);
      var i = new Image(); i.onerror = i.onload = function () { window.imageDone = true; };
      i.src = '%1/tile.png'; true)")
                                 .arg(base));
  ASSERT_TRUE(WaitForPage([&] {
    return RunScript(map->Page(), "window.scriptRefused && window.imageDone").toBool();
  })) << "neither refusal nor image came";
  // This is the check that decides: a script answered with 404 would fire onerror just as a
  // refused one does, but its path would then be in the list.
  EXPECT_EQ(requested, QStringList{"/tile.png"});
}

TEST_F(MapPageTest, APageThatFailsToLoadIsReportedOnceAndNothingWaitsOnIt) {
  // The page named beside the program is gone by the time it is read.
  WriteText(program.File("mapdlg.htm"), "<html></html>");
  map = std::make_unique<CMapDlg>(nullptr);
  std::remove(program.File("mapdlg.htm").c_str());
  // PageLoaded means here that loading has ended, with or without success; the fixes below must
  // not wait for a page that will not come.
  ASSERT_TRUE(WaitForPage([&] { return map->View().PageLoaded(); })) << "the load never ended";
  const std::vector<DemoFix> drive = DemoDrive(14);
  for (int i = 0; i < 14; ++i) {
    Feed(drive[i], 100 + i);
    // Draining after each fix gives a second message box the chance to appear, so the count of one
    // below means something.
    DrainEvents();
  }
  map->ResetMap();
  EXPECT_EQ(map->findChildren<QMessageBox*>().size(), 1);
  EXPECT_FALSE(map->RefreshMap());
}
