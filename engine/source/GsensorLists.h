#pragma once
// The G-sensor samples of the trailers read in a run, in reading order, for
// the video threads to fill the trailers they announce. Only the latest
// kKeep samples are held; indexes count from the start of the run, so an
// index stays meaningful after older samples are let go.
//
// Not locked itself: the source guards it with its lock.

#include <cstdint>
#include <deque>

#include "engine/storage/CardRecords.h"

class CGsensorLists {
 public:
  // Enough for every trailer that eight full video queues can hold.
  static constexpr std::size_t kKeep = 1u << 18;

  // A zero value repeats the list's last value (a first zero stays).
  void Append(const GsensorRawSample* samples, int count);
  void Clear();
  // Index of the next sample to be appended.
  std::int64_t End() const { return m_first + std::int64_t(m_samples.size()); }
  // False when any of [first, first + count) is not held.
  bool Copy(std::int64_t first, int count, GsensorRawSample* out) const;

 private:
  std::deque<GsensorRawSample> m_samples;
  std::int64_t m_first = 0;  // index of m_samples.front()
};
