// The map view's logic on a recording host: the reset rule, the offsets,
// the track click, and the script it hands the page.

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "player/core/AppConfig.h"
#include "player/core/GpsOffsetTable.h"
#include "player/core/MapRequestPolicy.h"
#include "player/core/MapScript.h"
#include "player/core/MapView.h"
#include "tests/settings/FileText.h"
#include "tests/settings/GpsOffsetFile.h"
#include "tests/support/TempDir.h"
#include "tools/fixture/GpsRoute.h"

namespace {

// Every call the view makes, in order: "push:<status>", "call:<name>",
// "clear-gsensor", "seek:<time>".
struct RecordingHost : MapHost {
  std::vector<std::string> calls;
  // The full elements of each push, since the call list keeps only their status.
  std::vector<MapElements> pushed;
  void PushElements(const MapElements& e) override {
    pushed.push_back(e);
    calls.push_back("push:" + e.mapStatus);
  }
  bool CallPageFunction(std::string_view name) override {
    calls.push_back("call:" + std::string(name));
    return true;
  }
  void ClearGsensorSamples() override { calls.push_back("clear-gsensor"); }
  void SeekEngine(std::uint32_t t) override { calls.push_back("seek:" + std::to_string(t)); }
};

// The clock time in the sentence is the same for every fix; only place, speed and course vary. The
// default of 36 km/h is 10 m/s.
std::string Sentence(double lat, double lng, double kmh = 36, double course = 90) {
  GpsFix fix;
  fix.latitude = lat;
  fix.longitude = lng;
  fix.speedKmh = kmh;
  fix.course = course;
  return RmcSentence(fix, MakeWall(2026, 5, 14, 8, 12, 0));
}

struct MapViewTest : ::testing::Test {
  TempDir dir;
  CAppConfig config{dir.path(), dir.File("user")};
  CGpsOffsetTable table;
  RecordingHost host;
  // Members are built in the order they are declared, and this one is built from the three above
  // it, so it has to stay below them.
  MapView view{host, config, table};

  // Without this the view would keep every call from the host, and the recorded lists would stay
  // empty.
  MapViewTest() { view.SetPageLoaded(true); }
  // Each fix lies 1e-4 degree, about 11 m, north of the one before, and each call starts again at
  // lat. The last of ten from 24.1 is therefore at 24.1009.
  void Feed(int n, double lat = 24.1, double lng = 121.2) {
    for (int i = 0; i < n; ++i) view.UpdateMapFromGps(Sentence(lat + i * 1e-4, lng));
  }
};

}  // namespace

TEST_F(MapViewTest, AfterAResetTenValidFixesOnlyClearAndTheEleventhDraws) {
  view.ResetMap();
  // Drops the calls of the reset itself, so that the list below holds only what the fixes caused.
  host.calls.clear();
  // A rejected sentence (no fix) neither counts nor reaches the page.
  view.UpdateMapFromGps("$GPRMC,081200.000,V,,,,,,,140526,,,N*4C");
  Feed(10);
  EXPECT_EQ(host.calls, std::vector<std::string>(10, "call:clearPaths"));
  // The instruments already see the cleared fixes' values.
  EXPECT_NEAR(view.Elements().mapLat, 24.1009, 1e-6);
  EXPECT_NEAR(view.Elements().speed, 36, 0.01);
  host.calls.clear();
  Feed(2);
  // The push comes before refreshMap for each fix, because the page's function reads its values
  // from the fields the push has filled.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"push:running", "call:refreshMap", "push:running",
                                                  "call:refreshMap"}));
  EXPECT_NEAR(host.pushed.back().mapLng, 121.2, 1e-6);
  EXPECT_NEAR(host.pushed.back().course, 90, 0.01);
}

TEST_F(MapViewTest, EveryResetStartsANewTrackAndTheCountAgain) {
  const int index = view.Elements().index;
  // Goes past the ten held-back fixes, so the reset below has a drawing track to stop and not just
  // a count to clear.
  Feed(12);
  view.ResetTrack();
  EXPECT_EQ(view.Elements().index, index + 1);
  EXPECT_EQ(view.Elements().mapStatus, "stopped");
  EXPECT_EQ(view.Elements().mapLat, 0);
  EXPECT_EQ(view.Elements().speed, 0);
  EXPECT_EQ(view.FixCounter(), 0);
  host.calls.clear();
  Feed(10);
  EXPECT_EQ(host.calls, std::vector<std::string>(10, "call:clearPaths"));
}

TEST_F(MapViewTest, NothingReachesThePageBeforeItLoadsOrAfterItGaveUp) {
  view.SetPageLoaded(false);
  Feed(12);
  view.ResetMap();
  EXPECT_TRUE(host.calls.empty());
  view.SetPageLoaded(true);
  // A time of -1 is no click but the page giving up. Unlike a real time it must not empty the
  // curves or seek, which the empty call list at the end also covers.
  view.OnSelectRoad(-1);
  EXPECT_TRUE(view.MapUnavailable());
  Feed(12);
  view.ResetMap();
  EXPECT_FALSE(view.RefreshMap());
  EXPECT_TRUE(host.calls.empty());
}

TEST_F(MapViewTest, AClickOnTheTrackEmptiesTheCurvesSeeksAndRestartsTheTrack) {
  Feed(12);
  const int index = view.Elements().index;
  host.calls.clear();
  view.OnSelectRoad(1'000'123);
  // A reset shows up as push:stopped followed by clearPaths. There is one before the seek and one
  // after it, which is why the index rises by two.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"clear-gsensor", "push:stopped", "call:clearPaths", "seek:1000123",
                                                  "push:stopped", "call:clearPaths"}));
  EXPECT_EQ(view.Elements().index, index + 2);
  EXPECT_EQ(view.Elements().mapLat, 0);
  EXPECT_FALSE(view.MapUnavailable());
}

TEST_F(MapViewTest, VideoTimeIsTheTrailerTimeLessTheDistanceAtTheLastSpeed) {
  // The result is truncated, not the amount taken off: 40 km/h takes off 11.1, and 1,000,000 -
  // 11.1 = 999,988.9 becomes 999,988.
  struct Case {
    std::int64_t trailer;
    double kmh;
    int expected;
  } cases[] = {
      {1'000'000, 35.98, 999'990},  // 19.43 knots in the sentence: just under 10 s
      {1'000'000, 0, 1'000'000},
      {1'000'000, 40, 999'988},                 // 11.1 s, truncated
      {(std::int64_t(1) << 32) + 500, 0, 500},  // the low 32 bits
  };
  for (const Case& c : cases) {
    // The fix goes in first because SetVideoTime works with the speed held at that moment. These
    // four fixes are too few to draw, but the elements take their speed all the same.
    view.UpdateMapFromGps(Sentence(24.1, 121.2, c.kmh));
    view.SetVideoTime(c.trailer);
    EXPECT_EQ(view.Elements().videoTime, c.expected) << c.trailer << " at " << c.kmh;
  }
}

TEST_F(MapViewTest, OffsetsComeFromTheTableOrFromTheSettings) {
  using namespace gps_offset_file;
  // The entry gives the longitude offset before the latitude offset: 0.0031 is expected as
  // offsetLng and -0.0027 as offsetLat.
  WriteText(dir.File("offset_min.bin"), TableFile(0.5, {{121.0, 0, 1}}, {{24.0, 0.0031, -0.0027}}));
  ASSERT_TRUE(table.Load(dir.File("offset_min.bin")));
  struct Case {
    int autoOffset;
    double lat, lng;
    double offsetLat, offsetLng;
  } cases[] = {
      {1, 24.1, 121.2, -0.0027, 0.0031},  // inside the listed cell
      {1, 26.1, 121.2, 0, 0},             // two steps north of it
      {1, 24.1, 123.2, 0, 0},             // east of every row
      {0, 24.1, 121.2, 0.0021, -0.0049},  // X is the latitude, Y the longitude
  };
  // Both settings stay filled for all the cases, so the zeros expected outside the table show that
  // a miss there does not fall back on them.
  ASSERT_TRUE(config.Set(cfg::kGpsOffsetX, "0.0021"));
  ASSERT_TRUE(config.Set(cfg::kGpsOffsetY, "-0.0049"));
  for (const Case& c : cases) {
    ASSERT_TRUE(config.Set(cfg::kGpsOffsetAuto, c.autoOffset));
    view.ResetMap();
    // Ten fixes only clear after the reset, so the eleventh is the one whose push is checked.
    Feed(11, c.lat, c.lng);
    EXPECT_DOUBLE_EQ(host.pushed.back().offsetLat, c.offsetLat) << c.autoOffset << " " << c.lat << "," << c.lng;
    EXPECT_DOUBLE_EQ(host.pushed.back().offsetLng, c.offsetLng) << c.autoOffset << " " << c.lat << "," << c.lng;
  }
}

TEST_F(MapViewTest, NoTableLoadedGivesNoOffsets) {
  view.ResetMap();
  Feed(11);
  EXPECT_EQ(host.pushed.back().offsetLat, 0);
  EXPECT_EQ(host.pushed.back().offsetLng, 0);
}

TEST(MapSettings, DecimalTextReadsItsLeadingNumberOrZero) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {{"121.5", 121.5}, {" -0.0049", -0.0049}, {"+2.5", 2.5}, {"", 0}, {"east", 0}, {"3.25km", 3.25}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(ParseDecimalSetting(c.text), c.value) << c.text;
}

TEST(MapScript, NumbersKeepTheirPointUnderAnyLocaleAndOnlyPlainNamesAreCalled) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // Copied because the next setlocale call may overwrite the string that the pointer refers to.
  const std::string saved = old ? old : "C";
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // a comma locale, where installed
  MapElements e;
  e.mapLat = 24.123456;
  e.mapLng = -121.5;
  e.index = 3;
  e.videoTime = 999990;
  const std::string script = MapElementsScript(e);
  // The locale belongs to the whole process, so it goes back as soon as the script is made and
  // does not reach later tests.
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_NE(script.find("\"map_lat\":\"24.123456\""), std::string::npos) << script;
  EXPECT_NE(script.find("\"map_lng\":\"-121.500000\""), std::string::npos) << script;
  EXPECT_NE(script.find("\"Index\":\"3\""), std::string::npos) << script;
  EXPECT_NE(script.find("\"videoTime\":\"999990\""), std::string::npos) << script;
  EXPECT_NE(MapCallScript("refreshMap").find("refreshMap()"), std::string::npos);
  // The name becomes part of the script's text, so anything but a plain identifier gives an empty
  // script instead of a call.
  for (const char* bad : {"", "alert(1)", "a.b", "x;y", "1abc"}) EXPECT_EQ(MapCallScript(bad), "") << bad;
}

TEST(MapScript, OneTurnOfFixesGoesAsOneScriptInOrder) {
  MapScriptBatch batch;
  // Add answers true when the batch was empty before it, here and again after Take, and false when
  // the script joins others already waiting.
  EXPECT_TRUE(batch.Add("a();"));
  EXPECT_FALSE(batch.Add("b();"));
  const std::string script = batch.Take();
  // The two scripts with their line breaks make ten characters. On a shorter string size() - 10
  // would wrap around and substr would throw.
  ASSERT_GE(script.size(), 10u);
  EXPECT_EQ(script.substr(script.size() - 10), "a();\nb();\n");
  // First and last find agree, so the script is in there once. Only the tail was compared above,
  // which leaves Take free to put text in front.
  EXPECT_EQ(script.find("a();"), script.rfind("a();"));
  EXPECT_TRUE(batch.Empty());
  EXPECT_TRUE(batch.Add("c();"));
}

TEST(MapRequestPolicy, OnlyTileImagesMayComeFromTheNetwork) {
  struct Case {
    const char* scheme;
    bool image, allowed;
  } cases[] = {{"qrc", false, true},   {"file", false, true},   {"data", true, true},    {"https", true, true},
               {"http", true, true},   {"https", false, false}, {"http", false, false}, {"ws", false, false},
               {"wss", true, false},   {"ftp", true, false}};
  // The image flag makes the difference for http and https; qrc and file pass without it, while
  // wss and ftp are refused even with it.
  for (const Case& c : cases) EXPECT_EQ(MapRequestAllowed(c.scheme, c.image), c.allowed) << c.scheme << c.image;
}
