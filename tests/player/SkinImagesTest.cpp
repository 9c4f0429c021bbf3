// The drawn skin against the numbers the windows ask for.

#include <gtest/gtest.h>

#include <QImage>
#include <set>

#include "player/core/MainLayout.h"
#include "player/skin/SkinBitmap.h"
#include "resources/skin/SkinCatalog.h"
#include "resources/skin/SkinImages.h"
#include "tests/player/QtTestApp.h"

namespace {

// A number without a bitmap gives a null image of size 0 x 0, so the size checks below fail for it
// as well.
QImage Skin(int id) { return QImage(SkinImagePath(id)); }

TEST(SkinImages, EveryCataloguedBitmapIsCompiledInAtItsSize) {
  EnsureQtApp();
  std::set<int> seen;
  for (const SkinBitmapSpec& spec : SkinCatalog()) {
    SCOPED_TRACE(spec.id);
    EXPECT_TRUE(seen.insert(spec.id).second) << "number used twice";
    const QImage img = Skin(spec.id);
    // An ASSERT leaves the whole test, so the first missing bitmap ends the walk through the
    // catalogue.
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.size(), QSize(spec.width, spec.height));
  }
}

// Every number the main window's tables name, with the size its place needs.
TEST(SkinImages, MainWindowTablesFindTheirBitmapsAtTheirPlaces) {
  // Checks each mode's tables in turn. The traces and the streamed ids and keys name the entry
  // that failed.
  EnsureQtApp();
  for (int mode = 0; mode < kUiModeCount; ++mode) {
    SCOPED_TRACE(mode);
    const UiModeInfo& m = UiMode(mode);
    for (int id : {m.background8, m.background8NoMark, m.background4, m.background4NoMark})
      EXPECT_EQ(Skin(id).size(), QSize(m.width, m.height)) << id;
    for (const SkinRow& row : SkinTable(mode)) {
      const SkinBitmapSpec* spec = FindSkinSpec(row.bitmap);
      // Fatal because spec is dereferenced below.
      ASSERT_NE(spec, nullptr) << row.key;
      // A parked row, or one whose left is -99, has no size to compare, but its bitmap must still
      // be in the catalogue.
      if (!row.rect.IsParked() && row.rect.left != -99) {
        // The place holds one frame, so the width compared is that of a frame and not of the whole
        // strip.
        EXPECT_EQ(QSize(spec->FrameWidth(), spec->height), QSize(row.rect.Width(), row.rect.Height())) << row.key;
      }
    }
    const ModeGeometry& g = Geometry(mode);
    EXPECT_EQ(Skin(g.chartFace).size(), QSize(g.chart.Width(), g.chart.Height()));
    EXPECT_EQ(Skin(g.compassFace).size(), QSize(g.compass.Width(), g.compass.Height()));
    EXPECT_EQ(Skin(g.volumeChannel).size(), QSize(g.volumeSlider.Width(), g.volumeSlider.Height()));
    EXPECT_EQ(Skin(g.volumeActive).size(), QSize(g.volumeSlider.Width(), g.volumeSlider.Height()));
    for (int unit = 0; unit < 3; ++unit)
      EXPECT_EQ(Skin(SpeedUnitBitmap(mode, unit)).size(), QSize(g.speedUnit.Width(), g.speedUnit.Height()));
    // The layout gives no size to compare these with here, so they only have to exist. The needles
    // get theirs below.
    for (int id : {g.positionThumb, g.speedThumb, g.markStartThumb, g.markEndThumb, g.needle})
      EXPECT_FALSE(Skin(id).isNull()) << id;
  }
  // Indexed by mode, so a new mode needs an entry here too.
  const QSize needles[3] = {{32, 142}, {23, 107}, {17, 76}};
  for (int mode = 0; mode < kUiModeCount; ++mode) EXPECT_EQ(Skin(Geometry(mode).needle).size(), needles[mode]);
  for (int id : {kSkinVolumeThumb, kIoBackground, kSettingHeader, kAppIcon}) EXPECT_FALSE(Skin(id).isNull()) << id;
}

// The four states must look different, or a user cannot tell hover from
// pressed; and a thumb must stand out from its track.
TEST(SkinImages, StripFramesDifferFromEachOther) {
  EnsureQtApp();
  for (const SkinBitmapSpec& spec : SkinCatalog()) {
    if (spec.role != SkinRole::Button && spec.role != SkinRole::Track) continue;
    SCOPED_TRACE(spec.id);
    const QImage strip = Skin(spec.id);
    const int w = spec.FrameWidth();
    // Starting b at a + 1 takes each pair once and never compares a frame with itself.
    for (int a = 0; a < kSkinStripFrames; ++a)
      for (int b = a + 1; b < kSkinStripFrames; ++b) {
        // The limit of 20 lies well above the 2 that SkinButtonTest.cpp allows when it tells
        // frames apart.
        EXPECT_GT(MaxPixelDifference(strip.copy(a * w, 0, w, spec.height), strip.copy(b * w, 0, w, spec.height)),
                  20)
            << "frames " << a << " and " << b;
      }
  }
}

TEST(SkinImages, NeedlesAreKeyedOnPureBlackAndBackgroundsAreOpaque) {
  EnsureQtApp();
  for (int mode = 0; mode < kUiModeCount; ++mode) {
    // RGB32 makes every pixel read as opaque, so the comparison with qRgb depends on the colour
    // alone.
    const QImage needle = Skin(Geometry(mode).needle).convertToFormat(QImage::Format_RGB32);
    // The corner and the middle of the right edge must be the key colour, while a point on the
    // centre line a quarter of the way down must belong to the needle. For the 32 x 142 needle
    // that point is (16, 35).
    EXPECT_EQ(needle.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(needle.pixel(needle.width() - 1, needle.height() / 2), qRgb(0, 0, 0));
    EXPECT_NE(needle.pixel(needle.width() / 2, needle.height() / 4), qRgb(0, 0, 0));
    const QImage bg = Skin(UiMode(mode).background8);
    // Passes when the image has no alpha channel, or has one but is opaque at (5, 5).
    EXPECT_FALSE(bg.hasAlphaChannel() && bg.convertToFormat(QImage::Format_ARGB32).pixelColor(5, 5).alpha() < 255);
  }
  // The mark is the only difference between a background and its unmarked twin.
  const QImage marked = Skin(134), plain = Skin(1904);
  // The top left corner must differ clearly, and everything compared from row 300 down must be
  // identical.
  EXPECT_GT(MaxPixelDifference(marked.copy(0, 0, 480, 70), plain.copy(0, 0, 480, 70)), 50);
  EXPECT_EQ(MaxPixelDifference(marked.copy(0, 300, 1920, 780), plain.copy(0, 300, 1920, 780)), 0);
}

// A miss shows in the return value, an empty pixmap or a null pointer, so callers have to check
// before they use it.
TEST(SkinImages, UnknownNumberGivesNoBitmap) {
  EnsureQtApp();
  EXPECT_TRUE(LoadSkinBitmap(99999).isNull());
  EXPECT_EQ(FindSkinSpec(99999), nullptr);
}

}  // namespace
