#include "player/core/GsensorCurves.h"

#include <algorithm>
#include <cstdlib>

namespace {

int Axis(const GsensorRawSample& s, int axis) { return axis == 0 ? s.x : axis == 1 ? s.y : s.z; }

bool OutOfRange(const GsensorRawSample& s) {
  return std::abs(s.x) > kGsensorSampleLimit || std::abs(s.y) > kGsensorSampleLimit ||
         std::abs(s.z) > kGsensorSampleLimit;
}

}  // namespace

void GsensorCurves::SetCapacity(int capacity) {
  m_capacity = capacity;
  Trim();
}

void GsensorCurves::Append(const ChunkTrailer& trailer) {
  const int count = std::min<int>(trailer.sampleCount, kMaxGsensorSamples);
  for (int i = 0; i < count; ++i) Append(trailer.samples[i]);
}

void GsensorCurves::Append(const GsensorRawSample& sample) {
  m_samples.push_back(OutOfRange(sample) ? GsensorRawSample{} : sample);
  Trim();
}

void GsensorCurves::Trim() {
  const std::size_t keep = static_cast<std::size_t>(std::max(0, m_capacity));
  while (m_samples.size() > keep) m_samples.pop_front();
}

std::vector<CurvePoint> GsensorCurvePoints(const std::deque<GsensorRawSample>& samples, int axis,
                                           const ChartShape& chart) {
  std::vector<CurvePoint> points;
  if (samples.empty()) return points;
  const int mid = chart.height / 2;
  const int unit = static_cast<int>(chart.height / 3.5);
  const int n = std::min<int>(static_cast<int>(samples.size()), chart.width - chart.leftMargin);
  points.reserve(static_cast<std::size_t>(std::max(0, n)) + 1);
  points.push_back({chart.leftMargin, mid - Axis(samples.front(), axis) * unit / 512});
  for (int k = 0; k < n; ++k)
    points.push_back({chart.leftMargin + 1 + k,
                      mid - static_cast<int>(Axis(samples[std::size_t(k)], axis) / 512.0 * unit)});
  return points;
}
