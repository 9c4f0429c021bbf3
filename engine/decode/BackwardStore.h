#pragma once
// Decoded pictures kept for backward play: while one group of pictures is
// decoded in stream order, the group before it is shown last picture first.
// Pictures are I420 copies in buffers that are reused through a free list.
//
// The store never holds more than its byte limit: a group longer than that
// loses its earliest pictures (shown last) rather than growing the store.
// Video thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CBackwardStore {
 public:
  // At most this many bytes of pictures (about 34 pictures of 1280 x 720).
  static constexpr std::size_t kDefaultLimit = 48u << 20;

  explicit CBackwardStore(std::size_t limitBytes = kDefaultLimit) : m_limit(limitBytes) {}

  // A new picture size: every buffer is freed.
  void SetPictureSize(int width, int height);
  // Start, seek, forward play: both lists go to the free list.
  void Recycle();
  void FreeAll();

  // A buffer for the next decoded picture (from the free list, a new one,
  // or the oldest stored one when the limit is reached); null when memory
  // is short. Then Keep() it.
  std::uint8_t* TakeBuffer();
  // Appends the taken buffer to the group being decoded; a key picture
  // first makes the group just decoded the one to show.
  void Keep(bool key, std::int64_t streamTime);
  // No group comes after the one just decoded (the start of the data): it
  // is shown next, after what still waits of the group before it.
  void CloseGroup();
  // Takes the last picture of the group being shown: false when none waits.
  // `picture` stays valid until the next TakeBuffer().
  bool Next(const std::uint8_t** picture, std::int64_t* streamTime);

  std::size_t BufferCount() const { return m_allocated; }
  std::size_t PictureBytes() const { return m_pictureBytes; }
  std::size_t Waiting() const { return m_waiting.size(); }

 private:
  struct Picture {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::int64_t time = 0;  // whole, so a group across a wrap of the low bits keeps its times
  };
  void MoveToFree(std::vector<Picture>& list);

  const std::size_t m_limit;
  std::size_t m_pictureBytes = 0;
  std::size_t m_allocated = 0;
  std::vector<Picture> m_free;
  std::vector<Picture> m_group;    // being decoded, in stream order
  std::vector<Picture> m_waiting;  // the previous group, shown from the back
  Picture m_taken;                 // between TakeBuffer and Keep
  Picture m_shown;                 // returned by Next, free again at the next TakeBuffer
};
