#pragma once
// Small real H.264 streams made with libx264 for the export tests: baseline,
// no B-pictures, parameter sets before every key picture, 4-byte start codes.

#include <cstdint>
#include <vector>

struct TestNal {
  std::vector<std::uint8_t> bytes;  // 00 00 00 01 + the NAL unit
  int picture = 0;                  // the picture it belongs to
  std::uint8_t Header() const { return bytes.size() > 4 ? bytes[4] : 0; }
  bool Key() const { return Header() == 0x65 || Header() == 0x67 || Header() == 0x68; }
};

struct TestStream {
  int width = 0;
  int height = 0;
  int frameRate = 0;
  std::vector<TestNal> nals;
  // Each picture's NAL units back to back, as one AVI sample should hold them.
  std::vector<std::vector<std::uint8_t>> pictures;
};

// `pictures` pictures, a key picture every `gop`, each picture in `slices` slices.
TestStream EncodeTestStream(int width, int height, int frameRate, int pictures, int gop, int slices = 1);
