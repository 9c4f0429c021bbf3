/*
 * Keeps one picture and a version under a lock, raising the version on Clear too so that readers
 * notice an emptied surface.
 */
#include "engine/present/LatestPictureSurface.h"

void CLatestPictureSurface::Present(const PresentedPicture& picture) {
  {
    std::lock_guard lock(m_lock);
    m_latest = picture;
    m_latest.serial = ++m_version;
  }
  // With the lock released, the callback can call TakeNewer without deadlock.
  if (m_notify) m_notify();
}

void CLatestPictureSurface::Clear() {
  {
    std::lock_guard lock(m_lock);
    m_latest = PresentedPicture{};
    m_latest.serial = ++m_version;
  }
  if (m_notify) m_notify();
}

bool CLatestPictureSurface::TakeNewer(std::uint64_t seen, PresentedPicture* out) const {
  std::lock_guard lock(m_lock);
  if (m_version == seen) return false;
  *out = m_latest;
  return true;
}

PresentedPicture CLatestPictureSurface::Current() const {
  std::lock_guard lock(m_lock);
  return m_latest;
}
