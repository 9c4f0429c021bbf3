/*
 * Saves plain one-colour pictures through SaveSnapshotImage and reads the files back to check
 * names, pixels and captions. Each test works in its own TempDir, so a listing of that folder also
 * shows whether a stray file was left. RedPixels finds caption text by colour, which works because
 * the background from Picture has almost no red.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>

#include "engine/export/Snapshot.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {
QImage Picture(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(QColor(10, 60, 110));
  return image;
}

// Pixels of the caption colour (pure red) inside a rectangle.
int RedPixels(const QImage& image, QRect r) {
  int n = 0;
  // QRect's bottom and right are the last row and column inside it, hence <=. QRect(0, 0, 1280,
  // 680) covers rows 0 to 679.
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      n += c.red() > 200 && c.green() < 60 && c.blue() < 60;
    }
  return n;
}
}  // namespace

TEST(Snapshot, SavesABitmapPerChannelWithCaptionsAtTheBottom) {
  TempDir dir;
  SnapshotRequest request;
  request.prefix = dir.File("img-2024-05-01-10-00-00_Ch");
  request.captions = true;
  request.texts[0] = "N22.54";
  request.texts[1] = "E114.05";
  request.texts[2] = "60 Km/h";
  std::string error;
  const QImage picture = Picture(1280, 720);
  // Channels count from 0 here and from 1 in file names, so channel 0 gives Ch1 and channel 7
  // below gives Ch8.
  ASSERT_TRUE(SaveSnapshotImage(picture, request, 0, &error)) << error;
  const std::string path = dir.File("img-2024-05-01-10-00-00_Ch1.bmp");
  ASSERT_TRUE(fs::exists(path));
  EXPECT_EQ(dir.Entries(), std::set<std::string>{"img-2024-05-01-10-00-00_Ch1.bmp"}) << "no temporary file is left";

  QImage saved(QString::fromStdString(path), "BMP");
  ASSERT_EQ(saved.size(), picture.size());
  EXPECT_EQ(picture.pixelColor(0, 0), QColor(10, 60, 110)) << "the caller's picture is left alone";
  // Each text starts at its column: 641, 854 and 1067 on a 1280 x 720 picture, from line 690.
  for (int x : {641, 854, 1067}) {
    // The box covers rows 690 to 719, the last of the picture. A low count of 10 proves that text
    // is there without tying the test to a font's exact shapes.
    EXPECT_GT(RedPixels(saved, QRect(x, 690, 40, 30)), 10) << "caption at x " << x;
    EXPECT_EQ(saved.pixelColor(x - 2, 700), QColor(10, 60, 110)) << "nothing left of the caption at x " << x;
  }
  EXPECT_EQ(RedPixels(saved, QRect(0, 0, 1280, 680)), 0) << "the picture above the captions is untouched";
  EXPECT_EQ(saved.pixelColor(600, 700), QColor(10, 60, 110));
}

TEST(Snapshot, WithoutCaptionsTheFileHoldsThePictureAsItIs) {
  TempDir dir;
  SnapshotRequest request;
  request.prefix = dir.File("shot_Ch");
  QImage picture = Picture(352, 288);
  // One odd pixel off the centre would expose a flipped picture or swapped colour channels, which
  // a plain fill partly hides.
  picture.setPixelColor(5, 7, Qt::yellow);
  std::string error;
  ASSERT_TRUE(SaveSnapshotImage(picture, request, 7, &error)) << error;
  const QImage saved(QString::fromStdString(dir.File("shot_Ch8.bmp")), "BMP");
  // QImage's == also compares formats, and the loader may choose another one than RGB32.
  EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), picture);

  request.jpeg = true;  // asks for a JPEG file of the same name
  ASSERT_TRUE(SaveSnapshotImage(picture, request, 7, &error)) << error;
  const QImage jpeg(QString::fromStdString(dir.File("shot_Ch8.jpg")), "JPG");
  // JPEG is lossy, so only the size can be compared.
  EXPECT_EQ(jpeg.size(), picture.size());
}

TEST(Snapshot, AFileThatCannotBeWrittenIsReportedAndLeavesNothing) {
  TempDir dir;
  SnapshotRequest request;
  // The folder "missing" does not exist, and the last check shows that the failed save did not
  // create it either.
  request.prefix = dir.File("missing/shot_Ch");
  std::string error;
  EXPECT_FALSE(SaveSnapshotImage(Picture(64, 48), request, 0, &error));
  EXPECT_NE(error.find("shot_Ch1.bmp"), std::string::npos) << error;
  EXPECT_FALSE(SaveSnapshotImage(QImage(), request, 0, &error)) << "no picture yet";
  EXPECT_TRUE(fs::is_empty(dir.path()));
}
