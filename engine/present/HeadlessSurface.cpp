/*
 * Logs presented pictures under one lock and hands out copies, so a test can read while a video
 * thread presents.
 */
#include "engine/present/HeadlessSurface.h"

#include "engine/present/Tick.h"

void CHeadlessSurface::Present(const PresentedPicture& picture) {
  // Built before the lock is taken, so a slow probe does not hold up readers.
  Record r{picture.streamTime, picture.channelTime, m_probe ? m_probe(picture.image) : 0, TickNow()};
  std::lock_guard lock(m_lock);
  ++m_presents;
  m_records.push_back(r);
  m_latest = picture;
  // With m_keep at 0 no picture is kept here.
  if (m_kept.size() < m_keep) m_kept.push_back(picture);
}

void CHeadlessSurface::Clear() {
  std::lock_guard lock(m_lock);
  ++m_clears;
  // Only the latest picture goes; the records and kept pictures stay until Reset.
  m_latest = PresentedPicture{};
}

int CHeadlessSurface::PresentCount() const {
  std::lock_guard lock(m_lock);
  return m_presents;
}

int CHeadlessSurface::ClearCount() const {
  std::lock_guard lock(m_lock);
  return m_clears;
}

std::vector<CHeadlessSurface::Record> CHeadlessSurface::Records() const {
  std::lock_guard lock(m_lock);
  return m_records;
}

PresentedPicture CHeadlessSurface::Latest() const {
  std::lock_guard lock(m_lock);
  return m_latest;
}

std::vector<PresentedPicture> CHeadlessSurface::Kept() const {
  std::lock_guard lock(m_lock);
  return m_kept;
}

void CHeadlessSurface::Reset() {
  std::lock_guard lock(m_lock);
  m_presents = m_clears = 0;
  m_records.clear();
  m_latest = PresentedPicture{};
  m_kept.clear();
}
