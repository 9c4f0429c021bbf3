// The recording's sound played end to end into null sinks: the samples the
// recorder wrote arrive in order with the channel's volume applied.

#include <cmath>
#include <cstring>

#include "engine/audio/AudioSink.h"
#include "tests/support/PlaybackFixture.h"
#include "tests/support/PlaybackHarness.h"
#include "tests/support/PollUntil.h"

namespace {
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

// Where `played` from `first` on starts in the written sound at or after
// `from`, with the gain; -1 when nowhere.
std::int64_t Align(const std::vector<std::int16_t>& played, std::size_t first, const std::vector<std::int16_t>& written,
                   double gain, std::size_t from) {
  for (std::size_t i = from; i + 32 < written.size(); ++i) {
    bool same = true;
    for (std::size_t k = 0; k < 32 && same && first + k < played.size(); ++k)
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
  play.Sink(0)->SetCapture(1 << 20);
  play.Sink(5)->SetCapture(1 << 20);
  ASSERT_TRUE(play.WaitForPictures(0, 100));
  const auto played = Samples(play.Sink(0)->Captured());
  const auto muted = Samples(play.Sink(5)->Captured());
  EngStop(play.Ctrl());

  // The played samples are runs of the recording's sound, each later in it
  // than the one before (a busy machine may leave silence between them),
  // never out of order.
  const double gain = VolumeGain(-600);
  const auto written = Written(EightChannelTrip(), 0);
  std::size_t at = 0, position = 0, matched = 0, runs = 0;
  while (true) {
    while (at < played.size() && played[at] == 0) ++at;
    if (at + 32 >= played.size()) break;
    const std::int64_t start = Align(played, at, written, gain, position);
    ASSERT_GE(start, 0) << "samples at " << at << " are not the recording's, in order";
    std::size_t k = 0;
    while (at + k < played.size() && std::size_t(start) + k < written.size() &&
           played[at + k] == std::int16_t(std::lround(written[std::size_t(start) + k] * gain)))
      ++k;
    matched += k;
    ++runs;
    at += k;
    position = std::size_t(start) + k;
  }
  EXPECT_GE(matched, 8000u) << "at least a second of the recording's sound";
  EXPECT_GE(runs, 1u);
  EXPECT_FALSE(muted.empty());
  EXPECT_TRUE(std::all_of(muted.begin(), muted.end(), [](std::int16_t v) { return v == 0; })) << "-2700 is silence";
  EXPECT_TRUE(play.Sink(3) == nullptr || play.Ctrl()->AudioThread(3)->IsStarted() == false) << "sound off: no thread";
}

TEST(PlaybackSound, NormalSpeedPlaysEveryRecordWhileTheSourceReadsAhead) {
  // The source reads about ten seconds of pictures ahead of what plays; the
  // sound of all of them must wait in the audio queue, none dropped.
  Playback play(LongSingleChannelTrip());
  ASSERT_TRUE(play.Play(1.0));
  play.Sink(0)->SetCapture(1 << 20);
  constexpr std::size_t kSeconds = 13;
  ASSERT_TRUE(PollUntil([&] { return play.Sink(0)->ConsumedBytes() >= kSeconds * audio::kBytesPerSecond; }, 120000))
      << "13 s of sound played";
  const auto played = Samples(play.Sink(0)->Captured());
  EngStop(play.Ctrl());

  // Silence until the first segment plays, then the recording's sound from
  // its first sample on, every sample in order.
  const auto written = Written(LongSingleChannelTrip(), 0);
  std::size_t at = 0;
  while (at < played.size() && played[at] == 0) ++at;
  ASSERT_EQ(Align(played, at, written, 1.0, 0), 0) << "the first sound played is not the recording's first";
  std::size_t same = 0;
  while (at + same < played.size() && same < written.size() && played[at + same] == written[same]) ++same;
  EXPECT_GE(same, (kSeconds - 2) * audio::kSampleRate)
      << "the sound breaks off after " << double(same) / audio::kSampleRate << " s, then goes on at "
      << Align(played, at + same, written, 1.0, same) / double(audio::kSampleRate) << " s";
}
