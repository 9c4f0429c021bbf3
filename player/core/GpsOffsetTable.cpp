#include "player/core/GpsOffsetTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/storage/ByteOrder.h"
#include "platform/AtomicFile.h"

CGpsOffsetTable g_gpsOffsetTable;

namespace {

constexpr std::int64_t kHeaderBytes = 32;
constexpr std::int64_t kRowBytes = 32;
constexpr std::int64_t kCellBytes = 48;
// The shipped table is a few megabytes; a file far beyond that is not one.
constexpr std::int64_t kMaxFileBytes = std::int64_t(1) << 30;

// Truncates toward zero to a multiple of the step; false when the quotient
// does not fit the integer the grid keys are counted in.
bool GridKey(double value, double step, double* key) {
  const double q = value / step;
  if (!std::isfinite(q) || std::fabs(q) >= 2147483647.0) return false;
  *key = step * double(int(q));
  return true;
}

}  // namespace

bool CGpsOffsetTable::Load(const std::string& path) {
  std::string bytes;
  if (ReadWholeFile(path, &bytes, kMaxFileBytes) != FileRead::kOk) return false;
  const std::int64_t size = std::int64_t(bytes.size());
  if (size < kHeaderBytes || std::memcmp(bytes.data(), "$GPSOFF", 8) != 0) return false;
  const auto rows = LoadLE<std::int64_t>(bytes.data() + 16);
  const auto cells = LoadLE<std::int64_t>(bytes.data() + 24);
  const std::int64_t rest = size - kHeaderBytes;
  // Bounding each count by the file first keeps the size sum from overflowing.
  if (rows < 0 || cells < 0 || rows > rest / kRowBytes || cells > rest / kCellBytes) return false;
  if (rows * kRowBytes + cells * kCellBytes != rest) return false;

  std::vector<Row> rowList(static_cast<std::size_t>(rows));
  const char* p = bytes.data() + kHeaderBytes;
  for (Row& r : rowList) {
    r = {LoadLE<double>(p), LoadLE<std::uint32_t>(p + 24), LoadLE<std::uint32_t>(p + 28)};
    p += kRowBytes;
  }
  std::vector<GpsOffsetCell> cellList(static_cast<std::size_t>(cells));
  for (GpsOffsetCell& c : cellList) {
    c = {LoadLE<double>(p + 8), LoadLE<double>(p + 32), LoadLE<double>(p + 40)};
    p += kCellBytes;
  }
  m_step = LoadLE<double>(bytes.data() + 8);
  m_rows = std::move(rowList);
  m_cells = std::move(cellList);
  return true;
}

const GpsOffsetCell* CGpsOffsetTable::Lookup(double longitude, double latitude) const {
  if (m_rows.empty() || !(m_step > 0) || !std::isfinite(m_step)) return nullptr;
  double x, y;
  if (!GridKey(longitude, m_step, &x) || !GridKey(latitude, m_step, &y)) return nullptr;
  const Row* row = nullptr;
  for (const Row& r : m_rows) {
    if (r.longitude >= x) {
      row = &r;
      break;
    }
  }
  if (!row || std::fabs(row->longitude - x) > m_step) return nullptr;
  // A row may claim cells beyond the array; only those inside it are looked at.
  const std::uint64_t first = row->firstCell;
  const std::uint64_t end = std::min<std::uint64_t>(first + row->cellCount, m_cells.size());
  for (std::uint64_t i = first; i < end; ++i) {
    const GpsOffsetCell& c = m_cells[std::size_t(i)];
    if (c.latitude >= y) return std::fabs(c.latitude - y) > m_step ? nullptr : &c;
  }
  return nullptr;
}
