#pragma once
// The G-sensor chart's data: a sliding window of the trailers' raw samples,
// oldest first, as wide as the chart has room for, and the points of each
// axis's curve. No widgets; GUI thread.

#include <cstdint>
#include <deque>
#include <vector>

#include "engine/storage/CardRecords.h"

// A sample with any axis beyond this is a read error of the sensor: it is
// stored as (0, 0, 0), so the curve returns to the middle instead of spiking.
inline constexpr int kGsensorSampleLimit = 360;

struct CurvePoint {
  int x = 0, y = 0;
  bool operator==(const CurvePoint&) const = default;
};

// Where the curves are drawn: the chart's size and its left margin (labels).
struct ChartShape {
  int width = 0, height = 0, leftMargin = 0;
  // One pixel a sample between the margin and 20 pixels short of the edge.
  int Capacity() const { return width - leftMargin - 20; }
};

class GsensorCurves {
 public:
  explicit GsensorCurves(int capacity = 0) : m_capacity(capacity) {}

  // A capacity of 0 or less keeps nothing; older samples beyond it go.
  void SetCapacity(int capacity);
  int Capacity() const { return m_capacity; }
  // The trailer's samples, at most the 50 it has room for whatever its count says.
  void Append(const ChunkTrailer& trailer);
  void Append(const GsensorRawSample& sample);
  void Clear() { m_samples.clear(); }

  const std::deque<GsensorRawSample>& Samples() const { return m_samples; }
  int Size() const { return static_cast<int>(m_samples.size()); }

 private:
  void Trim();

  int m_capacity;
  std::deque<GsensorRawSample> m_samples;
};

// The samples of one axis (0 x, 1 y, 2 z) as a polyline: the start
// at the margin from the oldest sample, then one pixel to the right per
// sample; +-512 reaches h / 3.5 above or below the middle, up for positive.
// Empty for no samples.
std::vector<CurvePoint> GsensorCurvePoints(const std::deque<GsensorRawSample>& samples, int axis,
                                           const ChartShape& chart);
