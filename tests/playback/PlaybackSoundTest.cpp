// The recording's sound played end to end into null sinks: the samples the
// recorder wrote arrive in order with the channel's volume applied.

#include <cmath>
#include <cstring>

#include "engine/audio/AudioSink.h"
#include "tests/playback/PlaybackFixture.h"
#include "tests/playback/PlaybackHarness.h"

namespace {
std::vector<std::int16_t> Samples(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::int16_t> s(bytes.size() / 2);
  std::memcpy(s.data(), bytes.data(), s.size() * 2);
  return s;
}

// Where in the fixture's sound for channel c the played samples start
// (every fixture sample is odd, so the first non-zero one tells).
std::int64_t Align(const std::vector<std::int16_t>& played, std::size_t first, int c, double gain) {
  for (std::int64_t i = 0; i < 8000 * 6; ++i) {
    bool same = true;
    for (std::size_t k = 0; k < 16 && same; ++k)
      same = played[first + k] == std::int16_t(std::lround(FixtureSample(c, i + std::int64_t(k)) * gain));
    if (same) return i;
  }
  return -1;
}
}  // namespace

TEST(PlaybackSound, ArrivesInOrderWithTheVolume) {
  Playback play(EightChannelTrip());
  for (int c = 0; c < 8; ++c) EngSetChannelAudio(play.Ctrl(), c == 0 || c == 5, c);
  EngSetVolume(play.Ctrl(), -600, 0);
  EngSetVolume(play.Ctrl(), -2700, 5);  // silent
  ASSERT_TRUE(play.Play(1.0));
  ASSERT_TRUE(play.WaitForPictures(0, 5));
  play.Sink(0)->SetCapture(1 << 20);
  play.Sink(5)->SetCapture(1 << 20);
  ASSERT_TRUE(play.WaitForPictures(0, 100));
  const auto played = Samples(play.Sink(0)->Captured());
  const auto muted = Samples(play.Sink(5)->Captured());
  EngStop(play.Ctrl());

  const double gain = VolumeGain(-600);
  const auto first = std::find_if(played.begin(), played.end(), [](std::int16_t v) { return v != 0; });
  ASSERT_NE(first, played.end()) << "no sound reached the sink";
  const std::size_t at = std::size_t(first - played.begin());
  const std::int64_t start = Align(played, at, 0, gain);
  ASSERT_GE(start, 0) << "the first samples are not the recording's";
  std::size_t matched = 0;
  for (std::size_t k = at; k < played.size(); ++k, ++matched)
    if (played[k] != std::int16_t(std::lround(FixtureSample(0, start + std::int64_t(k - at)) * gain))) break;
  EXPECT_GE(matched, 8000u) << "at least a second of sound in order";
  EXPECT_FALSE(muted.empty());
  EXPECT_TRUE(std::all_of(muted.begin(), muted.end(), [](std::int16_t v) { return v == 0; })) << "-2700 is silence";
  EXPECT_TRUE(play.Sink(3) == nullptr || play.Ctrl()->AudioThread(3)->IsStarted() == false) << "sound off: no thread";
}
