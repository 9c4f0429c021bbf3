/*
 * Add sorts incoming units by type: one that starts a new picture first moves the gathered bytes
 * to m_done, then is itself appended to m_current. The two buffers let the finished sample stay
 * readable while the next picture is already growing.
 */
#include "engine/export/PictureGather.h"

namespace {
constexpr int kNonIdrSlice = 1;
constexpr int kIdrSlice = 5;
}  // namespace

bool CPictureGather::Complete(Sample* done) {
  if (!m_hasSlice) return false;
  m_done.swap(m_current);
  *done = {m_done.data(), m_done.size(), m_key};
  m_current.clear();
  m_hasSlice = m_key = false;
  return true;
}

bool CPictureGather::StartsPicture(const std::uint8_t* nal, std::size_t size) const {
  const int type = nal[4] & 0x1F;
  const bool slice = type == kNonIdrSlice || type == kIdrSlice;
  // first_mb_in_slice is the first field; 0 is coded as the single bit 1.
  const bool firstSlice = slice && size > 5 && (nal[5] & 0x80);
  // Until a slice has arrived nothing ends the picture, so parameter sets pile up in front of it.
  return m_hasSlice && (!slice || firstSlice);
}

bool CPictureGather::Continues(const std::uint8_t* nal, std::size_t size) const {
  return size >= 5 && !m_current.empty() && !StartsPicture(nal, size);
}

bool CPictureGather::Add(const std::uint8_t* nal, std::size_t size, Sample* done) {
  if (size < 5) return false;
  const int type = nal[4] & 0x1F;
  const bool slice = type == kNonIdrSlice || type == kIdrSlice;
  const bool completed = StartsPicture(nal, size) && Complete(done);
  // A picture completed by this same call is already in m_done and is still returned.
  if (m_current.size() + size > m_max) {
    m_current.clear();
    m_hasSlice = m_key = false;
    m_overflowed = true;
    return completed;
  }
  m_current.insert(m_current.end(), nal, nal + size);
  if (slice) m_hasSlice = true;
  if (type == kIdrSlice) m_key = true;
  return completed;
}

bool CPictureGather::Flush(Sample* done) {
  const bool completed = Complete(done);
  // Units gathered without a slice are dropped here.
  m_current.clear();
  return completed;
}

void CPictureGather::Reset() {
  m_current.clear();
  m_hasSlice = m_key = false;
  m_overflowed = false;
}
