#pragma once
// The framing of a channel's stream inside the chunks: records that begin at
// four-byte-aligned offsets with a header 00 00 00 t (t 0..4) and run to the
// next header. The header of t = 1 is the H.264 start code, so a picture
// record is one NAL unit with its start code.

#include <cstdint>

#include "engine/queues/MediaPacket.h"

enum StreamRecordKind : std::uint8_t {
  kRecordNothing = 0,
  kRecordNal = 1,
  kRecordPcm = 2,
  kRecordTime = 3,
  kRecordObd = 4,
};

constexpr int kRecordHeaderBytes = 4;

// Whether the four bytes at `p` are a record header.
inline bool IsRecordHeader(const std::uint8_t* p) {
  return p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] <= kRecordObd;
}

// The packet type of a record from its header kind and, for a NAL unit, the
// byte after the header (the NAL header). Sound gives kPacketPcm.
inline std::int32_t RecordPacketType(std::uint8_t kind, std::uint8_t nalHeader) {
  switch (kind) {
    case kRecordNal:
      if (nalHeader == 0x65 || nalHeader == 0x67 || nalHeader == 0x68) return kPacketKey;
      if (nalHeader == 0x06 || nalHeader == 0x41 || nalHeader == 0x61) return kPacketNonKey;
      return kPacketNone;
    case kRecordPcm:
      return kPacketPcm;
    case kRecordTime:
      return kPacketTime;
    case kRecordObd:
      return kPacketObd;
    default:
      return kPacketNone;
  }
}
