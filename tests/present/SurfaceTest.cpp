#include <gtest/gtest.h>

#include <thread>

#include "engine/present/HeadlessSurface.h"
#include "engine/present/LatestPictureSurface.h"
#include "engine/present/SurfaceRenderCtx.h"

TEST(CropSource, HoldsOffsetsToThePicture) {
  struct Case { CropOffsets crop; QRect expected; };
  const Case cases[] = {
      {{0, 0, 0, 0}, QRect(0, 0, 1280, 720)},
      {{8, 4, -8, -4}, QRect(8, 4, 1264, 712)},
      {{-50, -10, 0, 0}, QRect(0, 0, 1280, 720)},        // before the picture's corner
      {{0, 0, 300, 90}, QRect(0, 0, 1280, 720)},         // past its far edges
      {{1400, 0, 0, 0}, QRect(0, 0, 1280, 720)},         // nothing left: whole picture
      {{640, 360, -640, -360}, QRect(0, 0, 1280, 720)},  // empty
      {{100, 0, 100, 0}, QRect(100, 0, 1180, 720)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CropSource(c.crop, 1280, 720), c.expected)
        << c.crop.left << "," << c.crop.top << "," << c.crop.right << "," << c.crop.bottom;
}

TEST(SurfaceRenderCtx, NeverWritesABufferThatWasPresented) {
  CLatestPictureSurface surface;
  CSurfaceRenderCtx render;
  render.SetSurface(&surface);
  EXPECT_EQ(render.LockSurface(), nullptr) << "no device before Create";
  EXPECT_FALSE(render.Create(0, 720));
  EXPECT_FALSE(render.Create(100000, 100000));
  ASSERT_TRUE(render.Create(64, 48));
  std::vector<QImage> held;  // what the GUI and snapshots still hold
  for (int i = 0; i < 10; ++i) {
    QImage* back = render.LockSurface();
    ASSERT_NE(back, nullptr);
    for (const QImage& h : held) EXPECT_NE(back->constBits(), h.constBits()) << "picture " << i;
    back->fill(QColor(i * 20, 0, 0));
    render.PresentCropped({}, i, 0);
    held.push_back(render.ShownPicture());
    if (held.size() > 3) held.erase(held.begin());
  }
  for (std::size_t k = 0; k < held.size(); ++k)
    EXPECT_EQ(qRed(held[k].pixel(0, 0)), int(7 + k) * 20) << "a held picture was overwritten";
  PresentedPicture latest;
  EXPECT_TRUE(surface.TakeNewer(0, &latest));
  EXPECT_EQ(latest.streamTime, 9);
  EXPECT_FALSE(surface.TakeNewer(latest.serial, &latest));
  render.Clear();
  EXPECT_TRUE(surface.TakeNewer(latest.serial, &latest));
  EXPECT_TRUE(latest.image.isNull());
  EXPECT_TRUE(render.ShownPicture().isNull());
}

TEST(SurfaceRenderCtx, SnapshotsReadWhilePicturesArePresented) {
  CHeadlessSurface surface;
  CSurfaceRenderCtx render;
  render.SetSurface(&surface);
  ASSERT_TRUE(render.Create(32, 32));
  std::atomic<bool> done{false};
  std::thread presenter([&] {
    for (int i = 0; i < 2000; ++i) {
      QImage* back = render.LockSurface();
      back->fill(QColor(i % 2 ? 255 : 0, 0, 0));
      render.PresentCropped({}, i, 0);
    }
    done = true;
  });
  int uniform = 0, read = 0;
  while (!done) {
    const QImage shot = render.ShownPicture();
    if (shot.isNull()) continue;
    ++read;
    // A picture is either all red or all black: never half written.
    const QRgb first = shot.pixel(0, 0);
    bool same = true;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) same = same && shot.pixel(x, y) == first;
    uniform += same;
  }
  presenter.join();
  EXPECT_EQ(uniform, read);
  EXPECT_EQ(surface.PresentCount(), 2000);
}
