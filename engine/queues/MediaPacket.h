#pragma once
// One queued packet between the source thread and a channel's video or audio
// thread. Copied by value into and out of the queues; `data` points into the
// queue's ring (or its trailer store) and stays valid while the record is the
// queue's first element, i.e. until the consumer's next Pop.

#include <cstdint>

#include "common/TimeUnits.h"

enum PacketType : std::int32_t {
  kPacketNone = 0,           // nothing to do; dropped
  kPacketEnd = 1,            // end of data for the channel, no payload
  kPacketGroupStart = 16,    // start of a group of pictures, no payload
  kPacketKey = 17,           // H.264 IDR slice, SPS or PPS (NAL header 0x65, 0x67, 0x68)
  kPacketNonKey = 18,        // H.264 SEI or non-IDR slice (0x06, 0x41, 0x61)
  kPacketDecodeAlways = 19,  // a non-key picture that is always decoded
  kPacketTime = 20,          // stream time record: 16 hexadecimal digits of microseconds
  kPacketObd = 21,           // vehicle-data record
  kPacketG726First = 32,     // 32-35 and 48-51: G.726 at 16, 24, 32, 40 kbit/s
  kPacketPcm = 64,           // 16-bit PCM, 8 kHz mono
  kPacketMuLaw = 65,         // G.711 mu-law
  kPacketALaw = 66,          // G.711 A-law
  kPacketMark = 80,          // accepted unconditionally; backward, the start of the data after the last group
  kPacketTrailer = 81,       // a 512-byte chunk trailer
};

[[nodiscard]] inline bool IsG726Packet(std::int32_t type) { return (type >= 32 && type <= 35) || (type >= 48 && type <= 51); }
// 16, 24, 32 or 40 kbit/s for a G.726 type; 0 otherwise.
inline int G726Kbits(std::int32_t type) { return IsG726Packet(type) ? 16 + 8 * (type & 3) : 0; }
[[nodiscard]] inline bool IsPicturePacket(std::int32_t type) {
  return type == kPacketKey || type == kPacketNonKey || type == kPacketDecodeAlways;
}

struct MediaPacket {
  std::uint8_t* data = nullptr;  // first payload byte; a stream record starts with its 4-byte header
  std::uint32_t size = 0;        // payload bytes
  std::int32_t type = kPacketNone;
  // Pictures: the recording's frame rate; trailers: index of the trailer's
  // first G-sensor sample in the source's lists (-1: none).
  std::int32_t param = 0;
  double speed = 1.0;            // play speed when queued; negative: backward
  CardSeconds time;              // of the chunk the packet came from
  std::uint32_t aux = 0;         // the chunk's sequence number (the video thread reuses it)
};
