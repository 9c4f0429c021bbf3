/*
 * Keeps a deque trimmed at the front, with m_first moving on by one for each sample dropped so
 * that run-wide indexes still match.
 */
#include "engine/source/GsensorLists.h"

void CGsensorLists::Append(const GsensorRawSample* samples, int count) {
  for (int i = 0; i < count; ++i) {
    GsensorRawSample s = samples[i];
    if (!m_samples.empty()) {
      const GsensorRawSample& last = m_samples.back();
      // The last sample is already filled, so x values 5, 0, 0 are held as 5, 5, 5.
      if (s.x == 0) s.x = last.x;
      if (s.y == 0) s.y = last.y;
      if (s.z == 0) s.z = last.z;
    }
    m_samples.push_back(s);
  }
  while (m_samples.size() > kKeep) {
    m_samples.pop_front();
    ++m_first;
  }
}

void CGsensorLists::Clear() {
  m_samples.clear();
  m_first = 0;
}

bool CGsensorLists::Copy(std::int64_t first, int count, GsensorRawSample* out) const {
  if (count < 0 || first < m_first || first + count > End()) return false;
  for (int i = 0; i < count; ++i) out[i] = m_samples[std::size_t(first - m_first + i)];
  return true;
}
