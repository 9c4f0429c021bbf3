#pragma once
// Where a channel's pictures go: the engine presents each finished picture
// (decoded, converted to RGB32, overlay drawn) to its channel's surface. The
// program's surface hands the newest picture to the GUI thread; the tests'
// surface counts and keeps them.
//
// Present() and Clear() are called on the channel's video thread and must
// not block for long; they never touch a widget.

#include <cstdint>

#include <QImage>
#include <QRect>

struct PresentedPicture {
  QImage image;               // RGB32, the decoder's picture size; shared, never written again
  QRect source;               // the part to show, stretched over the window (the crop)
  std::int64_t streamTime = 0;   // microseconds, from the stream's time records
  std::int64_t channelTime = 0;  // seconds, the chunk time of the picture's packet
  std::uint64_t serial = 0;      // counts the channel's presents since its thread started
};

class CPictureSurface {
 public:
  virtual ~CPictureSurface() = default;
  virtual void Present(const PresentedPicture& picture) = 0;
  // The window shows black.
  virtual void Clear() = 0;
};
