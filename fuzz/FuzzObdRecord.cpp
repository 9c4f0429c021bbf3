// The vehicle-data record on any bytes of any length.

#include <vector>

#include "engine/storage/ObdRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A copy of exactly `size` bytes, so a read past the record is caught.
  const std::vector<std::uint8_t> record(data, data + size);
  ObdRecord o;
  if (DecodeObdRecord(record.data(), record.size(), 1, &o) && o.time != 1) __builtin_trap();
  return 0;
}
