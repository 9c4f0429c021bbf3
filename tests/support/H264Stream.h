#pragma once
// Real H.264 for the decoding tests and benchmarks: pictures that carry
// their frame number as bright and dark bars, encoded with libx264, cut
// into single NAL units with four-byte start codes (as the source cuts a
// recorder's stream).

#include <cstdint>
#include <string>
#include <vector>

#include <QImage>

struct NalUnit {
  std::vector<std::uint8_t> bytes;  // 00 00 00 01, then the NAL unit
  int frame = -1;                   // the picture it belongs to (-1: parameter sets, SEI)
  std::uint8_t Header() const { return bytes.size() > 4 ? bytes[4] : 0; }
  bool IsKey() const;      // IDR slice, SPS or PPS: 0x65, 0x67, 0x68
  bool IsPicture() const;  // a slice: 0x65, 0x41, 0x61
};

struct H264StreamSpec {
  int width = 320, height = 240;
  int frames = 50;
  int gop = 10;          // pictures per group (an IDR every `gop`)
  int fps = 25;
  bool texture = false;  // moving detail, for realistic decoding cost
  int slices = 1;        // slices a picture
};

// Empty on failure; `error` says why.
std::vector<NalUnit> EncodeH264(const H264StreamSpec& spec, std::string* error);

// Each picture's NAL units back to back (parameter sets and SEI with the
// picture they precede), as one sample of a container holds them.
std::vector<std::vector<std::uint8_t>> PictureSamples(const std::vector<NalUnit>& nals);

// Splits an Annex B byte stream into NAL units with four-byte start codes.
std::vector<NalUnit> SplitAnnexB(const std::vector<std::uint8_t>& stream);

// Frame number read back from a decoded RGB32 picture (-1 when unreadable).
int ReadFrameNumber(const QImage& picture);
