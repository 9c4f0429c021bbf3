#include "engine/decode/BackwardStore.h"

#include <new>

#include "engine/decode/CodecCtx.h"

void CBackwardStore::SetPictureSize(int width, int height) {
  FreeAll();
  m_pictureBytes = width > 0 && height > 0 ? I420Bytes(width, height) : 0;
}

void CBackwardStore::MoveToFree(std::vector<Picture>& list) {
  for (Picture& p : list) m_free.push_back(std::move(p));
  list.clear();
}

void CBackwardStore::Recycle() {
  MoveToFree(m_group);
  MoveToFree(m_waiting);
  if (m_shown.bytes) m_free.push_back(std::move(m_shown));
}

void CBackwardStore::FreeAll() {
  m_free.clear();
  m_group.clear();
  m_waiting.clear();
  m_taken = Picture{};
  m_shown = Picture{};
  m_allocated = 0;
}

std::uint8_t* CBackwardStore::TakeBuffer() {
  if (m_pictureBytes == 0) return nullptr;
  if (m_shown.bytes) m_free.push_back(std::move(m_shown));
  if (m_taken.bytes) return m_taken.bytes.get();
  if (!m_free.empty()) {
    m_taken = std::move(m_free.back());
    m_free.pop_back();
  } else if ((m_allocated + 1) * m_pictureBytes <= m_limit || m_allocated == 0) {
    m_taken.bytes.reset(new (std::nothrow) std::uint8_t[m_pictureBytes]);
    if (!m_taken.bytes) return nullptr;
    ++m_allocated;
  } else if (!m_group.empty()) {
    // At the limit: the group's earliest picture, which would be shown last.
    m_taken = std::move(m_group.front());
    m_group.erase(m_group.begin());
  } else if (!m_waiting.empty()) {
    m_taken = std::move(m_waiting.front());
    m_waiting.erase(m_waiting.begin());
  } else {
    return nullptr;
  }
  return m_taken.bytes.get();
}

void CBackwardStore::Keep(bool key, std::int64_t streamTime) {
  if (!m_taken.bytes) return;
  if (key) {
    MoveToFree(m_waiting);
    m_waiting.swap(m_group);
  }
  m_taken.time = streamTime;
  m_group.push_back(std::move(m_taken));
  m_taken = Picture{};
}

void CBackwardStore::CloseGroup() {
  for (Picture& p : m_waiting) m_group.push_back(std::move(p));
  m_waiting.clear();
  m_waiting.swap(m_group);
}

bool CBackwardStore::Next(const std::uint8_t** picture, std::int64_t* streamTime) {
  if (m_waiting.empty()) return false;
  if (m_shown.bytes) m_free.push_back(std::move(m_shown));
  m_shown = std::move(m_waiting.back());
  m_waiting.pop_back();
  *picture = m_shown.bytes.get();
  *streamTime = m_shown.time;
  return true;
}
