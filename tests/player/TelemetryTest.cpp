// The trailer handler and the G-sensor curves without widgets: what a
// trailer message does to the samples, the map view and the redraws, and
// while an export runs.

#include <gtest/gtest.h>

#include <cstring>

#include "player/core/GsensorCurves.h"
#include "player/core/Instruments.h"
#include "player/core/TrailerHandler.h"
#include "tests/player/RecordingMapView.h"

namespace {

// Builds a filled trailer that the handler accepts, unlike the zeroed one in
// NoTrailerOrAnEmptyOneChangesNothing.
ChunkTrailer Trailer(int samples, const char* text = "", std::uint32_t seq = 7) {
  ChunkTrailer t{};
  t.magic[2] = 0x01;
  t.magic[3] = 0xA5;
  t.chunkSeq = seq;
  t.time = {226, 6, 1, 12, 30, 0};
  t.sampleCount = static_cast<std::uint8_t>(samples);
  // x is the sample's index, so a test can tell from a stored sample which one it was.
  for (int i = 0; i < kMaxGsensorSamples; ++i) t.samples[i] = {std::int16_t(i), std::int16_t(-i), 100};
  // strncpy pads a short text with zeros but writes no terminator when the text fills the field.
  std::strncpy(t.text, text, kTrailerTextSize);
  return t;
}

// The handler's surroundings are plain members here. Its callbacks read them at each call, so a
// test can change next, have, exporting or now between two calls on the same handler.
class TrailerHandlerTest : public ::testing::Test {
 protected:
  // The callbacks capture this, so a handler must not outlive the fixture. When have is false,
  // fetchTrailer returns false and leaves out untouched.
  TrailerHandler MakeHandler() {
    return TrailerHandler(map, {
        .fetchTrailer = [this](ChunkTrailer* out) { return have ? (*out = next, true) : false; },
        .exportRunning = [this] { return exporting; },
        .exportProgress = [this](const ChunkTrailer& t) { progress.push_back({CardTimeToTime(t.time), t.chunkSeq}); },
        .redrawInstruments = [this] { ++redraws; },
        .tickMs = [this] { return now; },
    });
  }

  RecordingMapView map;
  ChunkTrailer next = Trailer(50);
  bool have = true, exporting = false;
  std::vector<std::pair<TimeSeconds, std::uint32_t>> progress;
  int redraws = 0;
  std::uint32_t now = 1000;
};

TEST_F(TrailerHandlerTest, SamplesSlideThroughTheChartWidth) {
  TrailerHandler h = MakeHandler();
  h.Curves().SetCapacity(ChartShape{354, 219, 40}.Capacity());
  // The counts below rest on this capacity: six trailers of 50 make 300 samples, 6 more than fit.
  ASSERT_EQ(h.Curves().Capacity(), 294);
  h.OnTrailerReady();
  EXPECT_EQ(h.Curves().Size(), 50);
  for (int i = 0; i < 5; ++i) h.OnTrailerReady();
  ASSERT_EQ(h.Curves().Size(), 294);
  // The oldest went: 300 appended, the first 6 (samples 0..5 of the first trailer) dropped.
  EXPECT_EQ(h.Curves().Samples().front().x, 6);
  EXPECT_EQ(h.Curves().Samples().back().x, 49);
}

TEST_F(TrailerHandlerTest, ACountBeyondTheTrailerReadsOnlyItsFiftySamples) {
  next = Trailer(0);
  next.sampleCount = 255;
  // What lies after the samples is the sentence: it must not become samples.
  std::memset(next.text, 'x', kTrailerTextSize);
  TrailerHandler h = MakeHandler();
  // Room for far more than 255 samples, so the 50 found come from the limit on reading and not
  // from the capacity.
  h.Curves().SetCapacity(1000);
  h.OnTrailerReady();
  EXPECT_EQ(h.Curves().Size(), kMaxGsensorSamples);
  // An unterminated text goes to the map as its 160 characters.
  ASSERT_EQ(map.sentences.size(), 1u);
  EXPECT_EQ(map.sentences[0], std::string(kTrailerTextSize, 'x'));
}

// One axis beyond 360 either way clears all three axes of that sample, yet the sample keeps its
// place in the row. Exactly 360 and -360 are still accepted.
TEST_F(TrailerHandlerTest, ASampleBeyondTheSensorRangeIsStoredAsZero) {
  GsensorCurves c(10);
  c.Append(GsensorRawSample{400, 10, 10});
  c.Append(GsensorRawSample{10, -361, 10});
  c.Append(GsensorRawSample{360, -360, 5});
  ASSERT_EQ(c.Size(), 3);
  // The OR of the three axes is 0 only when each of them is 0.
  EXPECT_EQ(c.Samples()[0].x | c.Samples()[0].y | c.Samples()[0].z, 0);
  EXPECT_EQ(c.Samples()[1].x | c.Samples()[1].y | c.Samples()[1].z, 0);
  EXPECT_EQ(c.Samples()[2].x, 360);
}

TEST_F(TrailerHandlerTest, TheMapGetsTheTimeBeforeTheSentenceAndRedrawsAreSpaced) {
  next = Trailer(1, "$GPRMC,123000,A,5230.0000,N,01320.0000,E,10.0,90.0,010626,,");
  TrailerHandler h = MakeHandler();
  h.OnTrailerReady();  // more than 150 ms after tick 0
  EXPECT_EQ(redraws, 1);
  now += 100;
  h.OnTrailerReady();  // still appends and feeds the map
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(h.Curves().Size(), 0);  // no capacity set: nothing kept
  ASSERT_EQ(map.times.size(), 2u);
  EXPECT_EQ(map.times[0], std::int32_t(CardTimeToTime(next.time)));
  EXPECT_EQ(map.sentences.size(), 2u);
  // The clock is now at 1151, 151 ms after the redraw at 1000 but only 51 ms after the last
  // trailer: the spacing counts from the last redraw.
  now += 51;
  h.OnTrailerReady();
  EXPECT_EQ(redraws, 2);
}

TEST_F(TrailerHandlerTest, NoTrailerOrAnEmptyOneChangesNothing) {
  TrailerHandler h = MakeHandler();
  h.Curves().SetCapacity(100);
  have = false;
  h.OnTrailerReady();
  have = true;
  next = ChunkTrailer{};
  // With a count of 5, samples would appear if the zeroed trailer were taken as a real one.
  next.sampleCount = 5;
  h.OnTrailerReady();
  EXPECT_EQ(h.Curves().Size(), 0);
  EXPECT_TRUE(map.times.empty());
  EXPECT_EQ(redraws, 0);
}

TEST_F(TrailerHandlerTest, DuringAnExportOnlyTheProgressMoves) {
  next = Trailer(50, "$GPRMC,123000,A,5230.0000,N,01320.0000,E,10.0,90.0,010626,,", 42);
  exporting = true;
  TrailerHandler h = MakeHandler();
  // With room for samples, a size of 0 means that none were appended.
  h.Curves().SetCapacity(100);
  h.OnTrailerReady();
  ASSERT_EQ(progress.size(), 1u);
  EXPECT_EQ(progress[0].first, CardTimeToTime(next.time));
  EXPECT_EQ(progress[0].second, 42u);
  EXPECT_EQ(h.Curves().Size(), 0);
  EXPECT_TRUE(map.times.empty());
  EXPECT_EQ(redraws, 0);
  // The same handler goes back to playing, since it asks exportRunning for each trailer.
  exporting = false;
  h.OnTrailerReady();
  EXPECT_EQ(progress.size(), 1u);  // playing again: no progress calls
}

TEST(GsensorCurve, FullScaleReachesAFractionOfTheHeightFromTheMiddle) {
  // Full scale is 512 and up is a smaller y: 512 gives 109 - 62 = 47, 256 gives 109 - 31 = 78 and
  // -512 gives 109 + 62 = 171.
  const ChartShape chart{354, 219, 40};  // mid 109, unit 62
  std::deque<GsensorRawSample> samples{{512, -512, 0}, {256, 0, 0}};
  const auto x = GsensorCurvePoints(samples, 0, chart);
  // Two samples give three points: the curve starts at the left edge, x = 40, with the first
  // sample's height, and sample i follows at 41 + i.
  EXPECT_EQ(x, (std::vector<CurvePoint>{{40, 47}, {41, 47}, {42, 78}}));
  const auto y = GsensorCurvePoints(samples, 1, chart);
  EXPECT_EQ(y[1], (CurvePoint{41, 171}));
  // Without samples there is no starting point either.
  EXPECT_TRUE(GsensorCurvePoints({}, 0, chart).empty());
}

// The number is padded to three places. 100 km/h is 62.1 mph or 54.0 knots, and a unit outside the
// known ones, here 7, is shown as km/h.
TEST(SpeedText, EachUnitAndItsFallback) {
  struct Case {
    double kmh;
    int unit;
    const char* text;
  } cases[] = {
      {100, kSpeedKmh, "100"}, {100, kSpeedMph, " 62"}, {100, kSpeedKnots, " 54"},
      {100, 7, "100"},         {0, kSpeedKmh, "  0"},   {45, kSpeedKmh, " 45"},
  };
  for (const Case& c : cases) EXPECT_EQ(SpeedText(c.kmh, c.unit), c.text) << c.kmh << " unit " << c.unit;
  // The letter carries the sign and the number is printed without it. Negative zero counts as east
  // and must not show a minus.
  EXPECT_EQ(LatitudeText(-3.5), " 3.500000 S");
  EXPECT_EQ(LongitudeText(13.25), "13.250000 E");
  EXPECT_EQ(LongitudeText(-0.0), " 0.000000 E");
}

}  // namespace
