#pragma once
// The grid of map offsets in "offset_min.bin": some road maps are drawn in a
// coordinate system shifted against GPS positions, and the map view adds the
// offset of the grid cell a fix falls into.
//
// File (little-endian): a 32-byte header ("$GPSOFF\0", double step, int64 row
// count, int64 cell count), the rows (32 bytes each, ascending longitude:
// double longitude, 16 unused, u32 cell count, u32 first cell), then the cells
// (48 bytes each, ascending latitude within a row: 8 unused, double latitude,
// 16 unused, double longitude offset, double latitude offset). A valid file is
// exactly as long as its counts say.
//
// Loaded once at start on the GUI thread, read-only afterwards: Lookup may
// then be called from any thread.

#include <cstdint>
#include <string>
#include <vector>

struct GpsOffsetCell {
  double latitude;
  double lngOffset;  // degrees, becomes offset_lng of the map page
  double latOffset;  // degrees, becomes offset_lat
};

class CGpsOffsetTable {
 public:
  // False for a missing, short, wrong-magic or wrongly sized file; a failed
  // load keeps whatever an earlier load gave.
  bool Load(const std::string& path);
  // The cell at or just above the position's coordinates truncated to the
  // grid step, when it lies within one step in each direction; else nullptr.
  const GpsOffsetCell* Lookup(double longitude, double latitude) const;

  bool IsLoaded() const { return !m_rows.empty(); }
  double Step() const { return m_step; }

 private:
  struct Row {
    double longitude;
    std::uint32_t cellCount;
    std::uint32_t firstCell;
  };
  double m_step = 0;
  std::vector<Row> m_rows;
  std::vector<GpsOffsetCell> m_cells;
};

extern CGpsOffsetTable g_gpsOffsetTable;
