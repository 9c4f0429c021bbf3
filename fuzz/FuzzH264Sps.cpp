// The sequence parameter set reader the export takes its picture size from.

#include "engine/export/H264Sps.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  PictureSize s;
  if (ParseSpsPictureSize(data, size, &s) && (s.width <= 0 || s.height <= 0)) __builtin_trap();
  return 0;
}
