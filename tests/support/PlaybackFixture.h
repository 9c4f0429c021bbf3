#pragma once
// The recording the playback tests play: eight channels of 320 x 240 at 25
// pictures a second, groups of 25, sound and vehicle data on every channel.

#include "tools/fixture/StreamFixture.h"

inline const StreamFixture& EightChannelTrip() {
  static const StreamFixture fixture = [] {
    StreamFixture f;
    f.card.blockCount = 8;
    f.card.prepared = MakeWall(2026, 5, 1, 9, 30, 0);
    StreamRunSpec spec;
    constexpr int kSeconds = 6, kChunksPerSecond = 20;
    spec.blocks = BlockRun{0, 1, 1, MakeWall(2026, 5, 14, 9, 0, 0), 1, kSeconds * kChunksPerSecond, 8, kChunksPerSecond};
    for (int c = 0; c < 8; ++c) spec.channels.push_back({c, 8, 48});
    AddStreamRun(spec, &f);
    return f;
  }();
  return fixture;
}

// One channel for half a minute: the source is still reading while the
// first seconds play.
inline const StreamFixture& LongSingleChannelTrip() {
  static const StreamFixture fixture = SmallStreamFixture(30, 0, 8);
  return fixture;
}
