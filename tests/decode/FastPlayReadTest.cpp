// Fast play reads what it shows: above 8x only the heads of the groups
// (their key pictures) are read, yet every channel shows the very key
// pictures a walk over every chunk shows, one group in (speed / 4).

#include "platform/ReadPacing.h"
#include "tests/support/PlaybackHarness.h"

namespace {
constexpr int kSeconds = 30;
constexpr int kChannels = 4;
constexpr int kChunksPerSecond = kChannels * 8;

// Four channels whose groups of a second each fill several chunks, so
// that a group's head is a small part of it.
const StreamFixture& BusyTrip() {
  static const StreamFixture fixture = [] {
    StreamFixture f;
    f.card.blockCount = 8;
    f.card.prepared = MakeWall(2026, 5, 1, 9, 30, 0);
    StreamRunSpec spec;
    spec.blocks = BlockRun{0, 1, 1, MakeWall(2026, 5, 14, 9, 0, 0), 1, kSeconds * kChunksPerSecond, kChannels,
                           kChunksPerSecond};
    for (int c = 0; c < kChannels; ++c) spec.channels.push_back({c, 8, 800});
    AddStreamRun(spec, &f);
    return f;
  }();
  return fixture;
}

// What the video thread shows of `keys` (a channel's key pictures, one a
// group) at `speed`: one group in (int)(speed / 4) from the first.
std::vector<int> ShownKeys(const std::vector<int>& keys, double speed) {
  const std::size_t every = speed > 8 ? std::size_t(speed / 4) : 1;
  std::vector<int> shown;
  for (std::size_t i = 0; i < keys.size(); i += every) shown.push_back(keys[i]);
  return shown;
}
}  // namespace

TEST(FastPlay, ReadsTheGroupsHeadsOnlyAndShowsTheSameKeyPictures) {
  const std::int64_t recordingBytes = std::int64_t(kSeconds) * kChunksPerSecond * card::kChunkSize;
  for (const double speed : {16.0, 32.0}) {
    Playback play(BusyTrip());
    const ReadCounts before = ReadCountsSoFar();
    ASSERT_TRUE(play.Play(speed));
    ASSERT_TRUE(play.WaitForEnd());
    const std::int64_t read = ReadCountsSoFar().bytes - before.bytes;
    for (int c = 0; c < kChannels; ++c) {
      const std::vector<int> want = ShownKeys(play.Written(c, true), speed);
      ASSERT_TRUE(play.WaitForPictures(c, int(want.size()))) << "channel " << c << " at " << speed << "x";
    }
    play.SettleAll();
    for (int c = 0; c < kChannels; ++c)
      EXPECT_EQ(play.Shown(c), ShownKeys(play.Written(c, true), speed)) << "channel " << c << " at " << speed << "x";
    // A walk over every chunk reads the whole recording at least once.
    EXPECT_LT(read, recordingBytes / 2) << speed << "x read " << read << " of " << recordingBytes << " bytes";
    EXPECT_GT(play.Messages().Count(WM_TRAILER_READY), 0) << "the instruments hear of trailers at " << speed << "x";
  }
}
