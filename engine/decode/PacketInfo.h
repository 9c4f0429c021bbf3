#pragma once
// What a decoded picture came from: the decoder gives a picture back with
// the tag its packet was sent with, and the tag finds this record of it.

#include <cstdint>

struct PacketInfo {
  std::int32_t type = 0;
  std::int32_t frameRate = 0;
  double speed = 1;
  std::int64_t time = 0;  // the chunk's card seconds
  unsigned seeks = 0;     // the host's seek count when the packet was taken
};
