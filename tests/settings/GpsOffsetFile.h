#pragma once
// "offset_min.bin" as the format lays it out, for the tests that load one.

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace gps_offset_file {

struct RowSpec {
  double longitude;
  std::uint32_t firstCell, cellCount;
};
struct CellSpec {
  double latitude, lngOffset, latOffset;
};

template <typename T>
void Put(std::string& out, T v) {
  char b[sizeof v];
  std::memcpy(b, &v, sizeof v);
  out.append(b, sizeof v);
}

// The file as the format lays it out; counts default to the real ones.
inline std::string TableFile(double step, const std::vector<RowSpec>& rows, const std::vector<CellSpec>& cells,
                      std::optional<std::int64_t> rowCount = {}, std::optional<std::int64_t> cellCount = {}) {
  std::string out("$GPSOFF\0", 8);
  Put(out, step);
  Put<std::int64_t>(out, rowCount.value_or(std::int64_t(rows.size())));
  Put<std::int64_t>(out, cellCount.value_or(std::int64_t(cells.size())));
  for (const auto& r : rows) {
    Put(out, r.longitude);
    out.append(16, '\x11');
    Put(out, r.cellCount);
    Put(out, r.firstCell);
  }
  for (const auto& c : cells) {
    out.append(8, '\x22');
    Put(out, c.latitude);
    out.append(16, '\x33');
    Put(out, c.lngOffset);
    Put(out, c.latOffset);
  }
  return out;
}

}  // namespace gps_offset_file
