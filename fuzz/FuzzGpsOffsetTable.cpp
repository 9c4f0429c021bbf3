// The GPS offset table on outside bytes. The first byte can make the header's
// counts agree with the length so the lookups run on hostile rows and cells;
// the last 16 bytes are the position looked up.

#include <cstring>

#include "fuzz/FuzzFile.h"
#include "player/core/GpsOffsetTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static FuzzFile file;
  if (size < 1 + 16) return 0;
  const std::uint8_t flags = data[0];
  double position[2];
  std::memcpy(position, data + size - 16, 16);
  std::string bytes(reinterpret_cast<const char*>(data + 1), size - 17);
  if ((flags & 1) && bytes.size() >= 32) {
    std::memcpy(bytes.data(), "$GPSOFF", 8);
    const std::int64_t rest = std::int64_t(bytes.size()) - 32;
    const std::int64_t rows = (flags >> 1) % (rest / 32 + 1);
    std::int64_t cells = (rest - rows * 32) / 48;
    bytes.resize(std::size_t(32 + rows * 32 + cells * 48));
    std::memcpy(bytes.data() + 16, &rows, 8);
    std::memcpy(bytes.data() + 24, &cells, 8);
  }
  file.Reset(0);
  file.WriteAt(0, bytes.data(), bytes.size());
  CGpsOffsetTable table;
  table.Load(file.path());
  for (double dx : {0.0, 0.5, -0.5})
    if (const GpsOffsetCell* c = table.Lookup(position[0] + dx, position[1])) {
      volatile double sink = c->lngOffset + c->latOffset;
      (void)sink;
    }
  return 0;
}
