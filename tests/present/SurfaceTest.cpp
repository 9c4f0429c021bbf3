/*
 * Tests how pictures travel from a decoder's back buffer to a surface, and the limits on that
 * path. Each cycle is LockSurface, draw, PresentCropped; Create has to succeed first, and
 * ShownPicture then returns the picture last presented. Presented pictures may still be held
 * elsewhere, so a lock has to hand out a buffer that no holder can see. The remaining tests cover
 * the crop rectangle, the accepted sizes and the memory budget shared by the contexts.
 */
#include <gtest/gtest.h>

#include <memory>

#include <thread>

#include "engine/present/HeadlessSurface.h"
#include "engine/present/LatestPictureSurface.h"
#include "engine/present/SurfaceRenderCtx.h"

TEST(CropSource, HoldsOffsetsToThePicture) {
  struct Case { CropOffsets crop; QRect expected; };
  // Right and bottom offsets are relative to the far edges: {8, 4, -8, -4} leaves 1280 - 8 - 8 =
  // 1264 by 720 - 4 - 4 = 712. In the last case the right edge, 1380, is held to 1280, giving a
  // width of 1180.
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
  ASSERT_TRUE(render.Create(64, 48));
  std::vector<QImage> held;  // what the GUI and snapshots still hold
  for (int i = 0; i < 10; ++i) {
    QImage* back = render.LockSurface();
    ASSERT_NE(back, nullptr);
    // Addresses are compared before the fill, because filling a QImage that shares its pixels
    // detaches it and would hide the reuse. constBits() is used since bits() would detach as well.
    for (const QImage& h : held) EXPECT_NE(back->constBits(), h.constBits()) << "picture " << i;
    back->fill(QColor(i * 20, 0, 0));
    render.PresentCropped({}, i, 0);
    held.push_back(render.ShownPicture());
    // Keeps the three newest pictures, so older buffers become free for reuse while these must
    // stay untouched.
    if (held.size() > 3) held.erase(held.begin());
  }
  // After ten rounds pictures 7, 8 and 9 are held, with red values 140, 160 and 180.
  for (std::size_t k = 0; k < held.size(); ++k)
    EXPECT_EQ(qRed(held[k].pixel(0, 0)), int(7 + k) * 20) << "a held picture was overwritten";
  PresentedPicture latest;
  // The first argument is the serial the reader already has; 0 gets the latest picture, and
  // passing its own serial back gets nothing.
  EXPECT_TRUE(surface.TakeNewer(0, &latest));
  EXPECT_EQ(latest.streamTime, 9);
  EXPECT_FALSE(surface.TakeNewer(latest.serial, &latest));
  // Clearing counts as something newer: the reader is told once more and receives a null image, so
  // it can drop the old one.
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
      // Neighbouring pictures differ in every pixel, so a buffer overwritten during a read would
      // show both colours.
      back->fill(QColor(i % 2 ? 255 : 0, 0, 0));
      render.PresentCropped({}, i, 0);
    }
    done = true;
  });
  int uniform = 0, read = 0;
  while (!done) {
    const QImage shot = render.ShownPicture();
    // Until the first present there is no picture to judge.
    if (shot.isNull()) continue;
    ++read;
    // A picture is either all red or all black: never half written.
    const QRgb first = shot.pixel(0, 0);
    bool same = true;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) same = same && shot.pixel(x, y) == first;
    uniform += same;
  }
  // The join comes before the counts are checked and before the context and surface are destroyed.
  presenter.join();
  EXPECT_EQ(uniform, read);
  EXPECT_EQ(surface.PresentCount(), 2000);
}

// Sizes the recorder cannot record are refused; the largest it records is not.
TEST(SurfaceRenderCtx, TakesOnlyPictureSizesTheRecorderRecords) {
  const struct {
    int width, height;
    bool taken;
  } cases[] = {{1280, 720, true}, {176, 144, true}, {1281, 720, false}, {1280, 721, false},
               {8192, 8192, false}, {0, 720, false}, {100000, 100000, false}};
  // A fresh context for each size, so buffers from an accepted size cannot make a refused one look
  // locked.
  for (const auto& c : cases) {
    CSurfaceRenderCtx render;
    EXPECT_EQ(render.Create(c.width, c.height), c.taken) << c.width << " x " << c.height;
    EXPECT_EQ(render.LockSurface() != nullptr, c.taken) << c.width << " x " << c.height;
  }
}

// Every channel's back buffers come out of one budget: however many
// channels a file opens, their buffers stop there, and one that lets go
// makes room.
TEST(SurfaceRenderCtx, TheBuffersOfAllChannelsStayWithinOneBudget) {
  std::vector<std::unique_ptr<CSurfaceRenderCtx>> channels;
  std::vector<QImage> shown;  // held as a window holds them: each lock takes a new buffer
  int buffers = 0;
  for (;;) {
    auto render = std::make_unique<CSurfaceRenderCtx>();
    ASSERT_TRUE(render->Create(1280, 720));
    int locked = 0;
    // Each context is asked for four buffers; fewer means the budget ran out, which ends the outer
    // loop.
    for (; locked < 4 && render->LockSurface(); ++locked) {
      render->PresentCropped({}, locked, 0);
      shown.push_back(render->ShownPicture());
    }
    buffers += locked;
    channels.push_back(std::move(render));
    if (locked < 4) break;
    ASSERT_LT(channels.size(), 100u) << "no budget";
  }
  EXPECT_GE(buffers, 8 * 4) << "eight channels of the largest pictures fit";
  // One buffer is 1280 * 720 * 4 = 3,686,400 bytes, so at most 72 fit in 256 MiB.
  EXPECT_LE(std::int64_t(buffers) * 1280 * 720 * 4, std::int64_t(256) << 20);
  CSurfaceRenderCtx last;
  // Create still succeeds with the budget used up; it is the lock that claims a buffer and fails.
  ASSERT_TRUE(last.Create(1280, 720));
  EXPECT_EQ(last.LockSurface(), nullptr) << "past the budget";
  // Only the context goes while shown still holds its pictures, so the room comes back with the
  // context and not with the last copy.
  channels.front().reset();
  EXPECT_NE(last.LockSurface(), nullptr) << "room again";
}
