#pragma once
// What the source queues for a channel, for the benchmarks that feed the
// video queues themselves: before each picture its time record (16
// hexadecimal digits of microseconds, 25 pictures a second from 1 s), then
// the NAL units, key or not.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/queues/MediaPacket.h"
#include "tests/support/H264Stream.h"

// queue(type, bytes, size) takes one packet; stops early once stop() holds.
inline void QueueTimedNals(const std::vector<NalUnit>& nals,
                           const std::function<void(int, const std::uint8_t*, std::size_t)>& queue,
                           const std::function<bool()>& stop = [] { return false; }) {
  int picture = 0;
  for (const NalUnit& n : nals) {
    if (stop()) return;
    if (n.IsPicture()) {
      char digits[20];
      std::snprintf(digits, sizeof digits, "%016llX", (unsigned long long)(1000000 + picture++ * 40000));
      std::uint8_t record[20] = {0, 0, 0, 3};
      std::memcpy(record + 4, digits, 16);
      queue(kPacketTime, record, sizeof record);
    }
    queue(n.IsKey() ? kPacketKey : kPacketNonKey, n.bytes.data(), n.bytes.size());
  }
}
