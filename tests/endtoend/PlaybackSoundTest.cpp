// The recording's sound played end to end into null sinks: the samples the
// recorder wrote arrive in order with the channel's volume applied.

#include <cmath>
#include <cstring>

#include "engine/audio/AudioSink.h"
#include "tests/endtoend/PlaybackFixture.h"
#include "tests/endtoend/PlaybackHarness.h"

namespace {
// Reinterprets the bytes as 16-bit samples in the machine's own byte order; an odd last byte is
// dropped, so 5 bytes give 2 samples.
std::vector<std::int16_t> Samples(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::int16_t> s(bytes.size() / 2);
  std::memcpy(s.data(), bytes.data(), s.size() * 2);
  return s;
}

// The sound the fixture wrote for channel c, record after record.
std::vector<std::int16_t> Written(const StreamFixture& f, int c) {
  std::vector<std::uint8_t> bytes;
  for (const FixtureRecord& r : f.Channel(c)->records)
    if (r.kind == kFixturePcm) {
      const auto payload = f.Channel(c)->Payload(r);
      bytes.insert(bytes.end(), payload.begin(), payload.end());
    }
  return Samples(bytes);
}

// Where `played` from `first` on starts in the written sound, with the gain.
std::int64_t Align(const std::vector<std::int16_t>& played, std::size_t first, const std::vector<std::int16_t>& written,
                   double gain) {
  // The bound keeps written[i + k] in range for k up to 63. Written sound of 64 samples or fewer
  // is never searched and gives -1.
  for (std::size_t i = 0; i + 64 < written.size(); ++i) {
    bool same = true;
    // Near the end of `played` fewer than 64 samples are compared, and none at all if `first` is
    // its size, so the caller must pass the index of a real sample.
    for (std::size_t k = 0; k < 64 && same && first + k < played.size(); ++k)
      same = played[first + k] == std::int16_t(std::lround(written[i + k] * gain));
    if (same) return std::int64_t(i);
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
  // Capture starts with play under way, so the captured sound may begin anywhere in the recording;
  // Align finds the place.
  play.Sink(0)->SetCapture(1 << 20);
  play.Sink(5)->SetCapture(1 << 20);
  ASSERT_TRUE(play.WaitForPictures(0, 100));
  const auto played = Samples(play.Sink(0)->Captured());
  const auto muted = Samples(play.Sink(5)->Captured());
  EngStop(play.Ctrl());

  const double gain = VolumeGain(-600);
  // Leading zeros are skipped because a run of silence could match the written sound at the wrong
  // place.
  const auto first = std::find_if(played.begin(), played.end(), [](std::int16_t v) { return v != 0; });
  ASSERT_NE(first, played.end()) << "no sound reached the sink";
  const std::size_t at = std::size_t(first - played.begin());
  const auto written = Written(EightChannelTrip(), 0);
  const std::int64_t start = Align(played, at, written, gain);
  ASSERT_GE(start, 0) << "the first samples are not the recording's";
  std::size_t matched = 0;
  // Both indexes advance together: with at = 100 and start = 5000, played[101] is compared with
  // written[5001]. The first difference ends the count, so `matched` is one unbroken run.
  for (std::size_t k = at; k < played.size() && std::size_t(start) + k - at < written.size(); ++k, ++matched)
    if (played[k] != std::int16_t(std::lround(written[std::size_t(start) + k - at] * gain))) break;
  EXPECT_GE(matched, 8000u) << "at least a second of sound in order";
  // all_of holds for an empty range, so the silence check below needs samples to have arrived.
  EXPECT_FALSE(muted.empty());
  EXPECT_TRUE(std::all_of(muted.begin(), muted.end(), [](std::int16_t v) { return v == 0; })) << "-2700 is silence";
  EXPECT_TRUE(play.Sink(3) == nullptr || play.Ctrl()->AudioThread(3)->IsStarted() == false) << "sound off: no thread";
}
