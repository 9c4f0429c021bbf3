/*
 * Checks the on-screen text in two ways: the functions that build strings are compared with exact
 * text, while DrawOsd is run on a black picture and judged by where its ink lands. The drawing
 * tests share one path: set up a COsdSettings, fill an OsdChannelState, draw on a picture from
 * Black, then measure with InkBox. Positions are held to small ranges, since the gap between a
 * text cell and its first inked pixel depends on the font. An empty ink box is how a test sees
 * that nothing was drawn.
 */
#include <gtest/gtest.h>

#include "engine/present/Osd.h"
#include "engine/storage/CardTime.h"
#include "tests/support/TempDir.h"

namespace {
// Bounding box of the pixels that are not black.
QRect InkBox(const QImage& image, QRect area = {}) {
  // A null area stands for the whole picture. QRect's right() and bottom() are the last pixels
  // inside, hence the <= in both loops.
  if (area.isNull()) area = image.rect();
  // The start values are inside out, so the first inked pixel sets all four. If x1 is still -1 at
  // the end there was no ink, and the result is a null QRect.
  int x0 = INT32_MAX, y0 = INT32_MAX, x1 = -1, y1 = -1;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) != 0) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
  return x1 < 0 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
}

QImage Black(int w, int h) {
  // A new QImage has undefined pixels, so without the fill leftover memory could count as ink.
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::black);
  return image;
}
}  // namespace

TEST(Osd, SpeedLabelTexts) {
  struct Case { double speed; const char* text; };
  // Speeds close to 1 give no label, as 1.1 and -1.1 show, yet exactly -1 does. Fractions are
  // written as 1/n and not as decimals.
  const Case cases[] = {
      {1, ""}, {1.1, ""}, {-1.1, ""}, {0, ""},
      {2, "2x"}, {4, "4x"}, {32, "32x"}, {-1, "-1x"}, {-2, "-2x"},
      {0.5, "1/2x"}, {0.25, "1/4x"}, {1.0 / 8, "1/8x"}, {1.0 / 16, "1/16x"}, {1.0 / 32, "1/32x"},
  };
  for (const Case& c : cases) EXPECT_EQ(SpeedLabel(c.speed), c.text) << c.speed;
}

TEST(Osd, VehicleLinesConvertUnits) {
  // The last field is a status byte. 0x80 adds the seventh line, "Emergency Braking", after the
  // six that carry values.
  OsdVehicle v{true, 60, 3000, 40, 13.0, 20, 80, 0x80};
  EXPECT_EQ(VehicleLines(v, 0, 0), (std::vector<std::string>{
      "Speed: 60.0 Km/h", "RPM: 3000", "Engine Loading: 40%", "Battery Voltage: 13.0 V",
      "Engine Temperature: 20 C", "Throttle Position: 80%", "Emergency Braking"}));
  // 0x50 is 0101 0000 in binary: other bits are set but the top one is clear, so the braking line
  // goes and six remain.
  v.status = 0x50;
  const auto lines = VehicleLines(v, 1, 1);
  EXPECT_EQ(lines.size(), 6u);
  // 60 km/h / 1.609 = 37.3 miles; below, 20 C * 9 / 5 + 32 = 68 F and 60 / 1.852 = 32.4 knots.
  EXPECT_EQ(lines[0], "Speed: 37.3 Mile/h");
  EXPECT_EQ(lines[4], "Engine Temperature: 68 F");
  EXPECT_EQ(VehicleLines(v, 2, 0)[0], "Speed: 32.4 Knot");
}

TEST(Osd, ColorsAreBgrValues) {
  EXPECT_EQ(ColorFromColorRef(0x000000FF), QColor(255, 0, 0));
  // Red sits in the lowest byte: 0x00FF8000 is blue 0xFF, green 0x80 = 128 and red 0.
  EXPECT_EQ(ColorFromColorRef(0x00FF8000), QColor(0, 128, 255));
}

TEST(Osd, SpeedLabelSitsNearTheBottomLeftCorner) {
  COsdSettings settings;
  struct Case { int w, h; CropOffsets crop; QPoint origin; };
  // The label follows the crop, not the whole picture: with left 16 and bottom -20 the origin goes
  // from (42, 688) to (42 + 16, 688 - 20) = (58, 668).
  const Case cases[] = {
      {352, 288, {}, {30, 250}},
      {1280, 720, {}, {42, 688}},
      {1280, 720, {16, 0, 0, -20}, {58, 668}},
  };
  for (const Case& c : cases) {
    QImage image = Black(c.w, c.h);
    OsdChannelState state;
    state.speed = 4;
    state.crop = c.crop;
    DrawOsd(image, settings.Copy(), state);
    const QRect ink = InkBox(image);
    ASSERT_FALSE(ink.isNull());
    // The text cell's top-left is the origin; glyphs start just inside it.
    EXPECT_GE(ink.left(), c.origin.x());
    EXPECT_LE(ink.left(), c.origin.x() + 4);
    EXPECT_GE(ink.top(), c.origin.y());
    EXPECT_LE(ink.top(), c.origin.y() + 12);
    // Smoothed glyph edges are blends of the text colour and black, so the colour is judged by the
    // reddest pixel, which has to be pure red.
    QRgb reddest = 0;
    for (int y = ink.top(); y <= ink.bottom(); ++y)
      for (int x = ink.left(); x <= ink.right(); ++x)
        if (qRed(image.pixel(x, y)) > qRed(reddest)) reddest = image.pixel(x, y);
    EXPECT_EQ(qRed(reddest), 255);
    EXPECT_EQ(qGreen(reddest), 0);
  }
  QImage normal = Black(352, 288);
  OsdChannelState state;
  DrawOsd(normal, settings.Copy(), state);
  EXPECT_TRUE(InkBox(normal).isNull()) << "nothing at normal speed with the information off";
}

TEST(Osd, VehicleBlockGrowsUpwardsFromANegativeY) {
  COsdSettings settings;
  // Negative positions count from the far edges: x = 1280 - 400 = 880 and y = 720 - 100 = 620.
  settings.SetObdFont(-400, -100, 0x0000FF00, 16, "DejaVu Sans");
  QImage image = Black(1280, 720);
  OsdChannelState state;
  state.vehicle = {true, 60, 3000, 40, 13.0, 20, 80, 0x80};
  DrawOsd(image, settings.Copy(), state);
  const QRect ink = InkBox(image);
  ASSERT_FALSE(ink.isNull());
  // First line's cell at y 620; six more lines above it, 20 pixels apart.
  EXPECT_GE(ink.left(), 880);
  EXPECT_LE(ink.left(), 884);
  // Seven lines put the top cell at 620 - 6 * 20 = 500; the slack of 8 is for the gap above the
  // glyphs.
  EXPECT_GE(ink.top(), 500);
  EXPECT_LE(ink.top(), 508);
  EXPECT_LE(ink.bottom(), 620 + 18);
  EXPECT_GE(ink.bottom(), 620 + 8);
  // A cleared record draws no block.
  QImage cleared = Black(1280, 720);
  // Only the flag changes and the readings stay, so it is the flag that decides whether the block
  // is drawn.
  state.vehicle.present = false;
  DrawOsd(cleared, settings.Copy(), state);
  EXPECT_TRUE(InkBox(cleared).isNull());
}

// Where the setting would put text outside a small picture the block is
// moved in: on a 176 x 144 picture nothing of it is cut off, wherever it
// was set.
TEST(Osd, VehicleBlockIsMovedInsideASmallPicture) {
  OsdChannelState state;
  state.vehicle = {true, 11, 900, 20, 12.5, 70, 10, 0};
  // The block whole, growing down from a positive y and up from a negative one.
  auto wholeInk = [&](int y) {
    // Measures the block on a picture with ample room, as the size to expect when no line is cut.
    COsdSettings reference;
    reference.SetObdFont(0, y, 0x0000FF00, 12, "DejaVu Sans");
    QImage whole = Black(640, 480);
    DrawOsd(whole, reference.Copy(), state);
    return InkBox(whole).size();
  };
  // Both directions are measured because the order of the lines is reversed, so different glyphs
  // form the top and bottom edges and the ink height may differ.
  const QSize down = wholeInk(40), up = wholeInk(-40);
  ASSERT_LT(down.width(), 176) << "the block fits the small picture";
  // For example x = -20 asks for column 176 - 20 = 156, which leaves 20 columns for the text, and
  // -300 lies beyond the opposite edge, at 176 - 300 = -124.
  const struct {
    int x, y;
  } settings[] = {{-20, 10}, {100, 10}, {10, 120}, {10, -10}, {-300, -300}, {10, 10}};
  for (const auto& c : settings) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    COsdSettings small;
    small.SetObdFont(c.x, c.y, 0x0000FF00, 12, "DejaVu Sans");
    QImage image = Black(176, 144);
    DrawOsd(image, small.Copy(), state);
    const QRect ink = InkBox(image);
    ASSERT_FALSE(ink.isNull());
    // A line cut at any edge would shrink the box, so an equal size shows that the block was moved
    // and not clipped.
    EXPECT_EQ(ink.size(), c.y < 0 ? up : down) << "every line whole";
  }
}

TEST(Osd, InformationBlockShowsTimesAndQueues) {
  ScopedTimeZone utc("UTC");
  COsdSettings settings;
  settings.SetInfo(true, 0x00FFFFFF);
  QImage image = Black(640, 480);
  OsdChannelState state;
  state.channelTime = 1700000000;
  state.streamTime = 16;
  DrawOsd(image, settings.Copy(), state);
  const QRect ink = InkBox(image);
  ASSERT_FALSE(ink.isNull());
  EXPECT_GE(ink.left(), 10);
  EXPECT_LE(ink.left(), 14);
  EXPECT_GE(ink.top(), 60);
  EXPECT_LE(ink.top(), 70);
  // Four lines, 24 pixels apart.
  EXPECT_GE(ink.bottom(), 60 + 3 * 24 + 10);
  // The fourth line's cell starts at 60 + 3 * 24 = 132, so its ink has to end between 142 and 160.
  // Three lines would stop short of that.
  EXPECT_LE(ink.bottom(), 60 + 4 * 24 + 4);
}

// The channel time is the chunk's card time: its line shows the recorder's
// fields, in summer as in winter, whatever the zone.
TEST(Osd, InformationLinesShowTheChannelTimeAsRecorded) {
  struct Case {
    CardTime recorded;
    const char* line;
  };
  // The recorded year counts from 1800, so 226 prints as 2026; months count from 1.
  const Case cases[] = {
      {{226, 5, 14, 9, 0, 5}, "2026-05-14 09:00:05 pts = 16"},
      {{226, 1, 14, 23, 59, 59}, "2026-01-14 23:59:59 pts = 16"},
  };
  // The zone strings carry their own summer time rules. The May case falls in summer time in the
  // first two zones and the January case in winter time; the third has none.
  for (const char* zone : {"CET-1CEST,M3.5.0,M10.5.0/3", "EST5EDT,M3.2.0,M11.1.0", "UTC0"}) {
    ScopedTimeZone tz(zone);
    for (const Case& c : cases) {
      OsdChannelState state;
      // The conversion has to run under the same zone as InfoLines, so it stays inside the scope
      // of tz.
      state.channelTime = CardTimeToTime(c.recorded);
      state.streamTime = 16;
      state.videoRecords = 3;
      const std::vector<std::string> lines = InfoLines(state);
      ASSERT_EQ(lines.size(), 4u);
      EXPECT_EQ(lines[0], c.line) << zone;
      // The counts are padded to fixed widths, two places for q and four for c, which is where the
      // double spaces come from.
      EXPECT_EQ(lines[2], "video: q =  3, c =    0 KB");
    }
  }
}
