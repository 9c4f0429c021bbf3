// The readers of a channel's sound packets and stream time records: the
// first byte picks the packet type (and how much room the output has), the
// rest is the packet as the source would queue it, decoded in pieces the way
// the audio thread fills its segments.

#include <cstdint>
#include <vector>

#include "engine/audio/AudioDecoder.h"
#include "engine/decode/TimeRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  static const int kTypes[] = {0, 32, 33, 34, 35, 48, 49, 50, 51, 64, 65, 66, 7};
  const int type = kTypes[data[0] % (sizeof kTypes / sizeof kTypes[0])];
  const std::size_t room = 2 + (data[1] % 64) * 2;
  data += 2;
  size -= 2;
  (void)ParseTimeRecord(data, size);
  G726State state;
  std::vector<std::uint8_t> out(room);
  std::size_t at = 0;
  for (int rounds = 0; rounds < 4096; ++rounds) {
    std::size_t written = room;
    const std::size_t used = DecodeAudio(out.data(), &written, data + at, size - at, type, state, 0);
    if (used > size - at || written > room) __builtin_trap();
    at += used;
    if (used == 0 && written == 0) break;
    if (at == size && !state.HasPendingCodes()) break;
  }
  std::uint8_t tail[64];
  (void)state.DrainPending(tail, sizeof tail);
  return 0;
}
