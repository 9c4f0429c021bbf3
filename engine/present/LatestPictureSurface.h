#pragma once
// The hand-off of a channel's newest picture to the GUI thread. The video
// thread presents; the GUI thread takes the newest picture when notified
// (or on its own timer) and paints it. Older pictures that were never
// taken are simply replaced. Snapshots read Current() from any thread.

#include <functional>
#include <mutex>

#include "engine/present/PictureSurface.h"

class CLatestPictureSurface : public CPictureSurface {
 public:
  // Called on the video thread after each Present or Clear, outside the
  // lock; the player posts a queued event from it and must not paint here.
  using Notify = std::function<void()>;
  explicit CLatestPictureSurface(Notify notify = {}) : m_notify(std::move(notify)) {}

  void Present(const PresentedPicture& picture) override;
  void Clear() override;

  // The newest picture when it is newer than `seen` (a serial the caller
  // got before; 0 at first). False when there is nothing new. A cleared
  // surface gives a null image.
  bool TakeNewer(std::uint64_t seen, PresentedPicture* out) const;
  // The newest picture (null image when none, or cleared).
  PresentedPicture Current() const;

 private:
  const Notify m_notify;
  // Guarded by m_lock.
  mutable std::mutex m_lock;
  PresentedPicture m_latest;
  std::uint64_t m_version = 0;  // bumped on every Present and Clear
};
