#pragma once
// The presenter of one channel: the RGB32 back buffer that the video thread
// converts each picture into and draws the overlay on, and the hand-over of
// the finished picture, through the channel's crop, to its surface.
//
// Everything but ShownPicture() runs on the channel's video thread. A
// buffer that was presented is never written again (the next picture goes
// into a buffer nobody else holds), so the GUI thread and snapshots read
// presented pictures without racing the decoder.

#include <array>
#include <cstdint>
#include <mutex>

#include "engine/present/PictureSurface.h"

// Crop offsets of a channel: the shown part runs from (left, top) to
// (width + right, height + bottom); all 0 shows the whole picture.
struct CropOffsets {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// The part of a width x height picture that the offsets leave; offsets that
// reach outside the picture are held to its edges, and offsets that leave
// nothing show the whole picture.
QRect CropSource(const CropOffsets& crop, int width, int height);

class CSurfaceRenderCtx {
 public:
  // The surface may be null (no window: pictures are decoded, not shown).
  void SetSurface(CPictureSurface* surface) { m_surface = surface; }
  CPictureSurface* Surface() const { return m_surface; }

  ~CSurfaceRenderCtx();
  // Back buffers of this size; false for a size the recorder does not
  // record (more than 1280 x 720). The buffers of all channels together
  // stay within one budget: past it LockSurface gives none.
  bool Create(int width, int height);
  void Release();
  bool HasDevice() const { return m_width > 0 && m_height > 0; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }

  // A back buffer to write the next picture into (RGB32, width x height),
  // null without a device. It becomes the current picture.
  QImage* LockSurface();
  // The current picture, to draw the overlay on; null before the first.
  QImage* SurfaceImage();

  // Hands the current picture through the crop to the surface.
  void PresentCropped(const CropOffsets& crop, std::int64_t streamTime, std::int64_t channelTime);
  // The window shows black.
  void Clear();

  // The picture last presented (null image when none): safe from any thread.
  QImage ShownPicture() const;
  // Presents since Create() (0: the channel is blank).
  std::uint64_t PresentCount() const { return m_presents; }

 private:
  static constexpr int kBuffers = 4;
  void FreeBuffer(int k);

  // Video thread only.
  CPictureSurface* m_surface = nullptr;
  int m_width = 0, m_height = 0;
  std::array<QImage, kBuffers> m_buffers;
  std::array<std::int64_t, kBuffers> m_bufferBytes{};  // counted against the budget
  int m_current = -1;
  int m_next = 0;
  std::uint64_t m_presents = 0;

  // Guarded by m_shownLock.
  mutable std::mutex m_shownLock;
  QImage m_shown;
};
