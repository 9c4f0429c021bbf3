#pragma once
// The picture size an H.264 sequence parameter set gives, for the headers of
// an exported file. Reads outside bytes: every read is bounded, and a set
// that is cut short or out of range gives no size.

#include <cstddef>
#include <cstdint>

struct PictureSize {
  int width = 0;
  int height = 0;
};

// `nal` is one NAL unit without its start code (header byte first, type 7).
bool ParseSpsPictureSize(const std::uint8_t* nal, std::size_t size, PictureSize* out);
