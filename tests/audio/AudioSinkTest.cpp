/*
 * Checks the volume scale and the audio sinks, mostly on the null sink, which plays to no device
 * and can keep what it consumed. A sink is opened, filled segment by segment through Lock and
 * Unlock, and then played; from there it moves its play position by itself and wakes the waiting
 * caller as it passes the middle of a segment. The test on a real device skips itself where there
 * is no sound server or output.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "engine/audio/AudioSink.h"
#include "engine/audio/QtAudioSink.h"
#include "tests/support/PulseAudio.h"

namespace {
// Gives the segment one constant level, so a captured sample shows which segment it came from. A
// failed ASSERT leaves only this helper; the calling test goes on.
void FillSegment(CAudioSink& sink, std::size_t segment, std::int16_t value) {
  const std::size_t at = segment * audio::kSegmentBytes;
  std::uint8_t* p = sink.Lock(at, audio::kSegmentBytes);
  ASSERT_NE(p, nullptr);
  for (std::size_t i = 0; i < audio::kSegmentBytes; i += 2) std::memcpy(p + i, &value, 2);
  sink.Unlock(at, audio::kSegmentBytes);
}
}  // namespace

// The gain is 10^(volume / 2000): -600 gives 10^-0.3, about 0.501. Volumes above 0 do not amplify.
TEST(AudioVolume, HundredthsOfADecibel) {
  struct Case { int volume; double gain; };
  const Case cases[] = {{0, 1.0}, {-600, 0.5012}, {-2000, 0.1}, {-2699, 0.0446}, {-10000, 0}, {-12000, 0}, {300, 1.0}};
  for (const Case& c : cases) EXPECT_NEAR(VolumeGain(c.volume), c.gain, 1e-3) << c.volume;
}

TEST(NullAudioSink, ConsumesOnTheClockAndNotifiesEachSegment) {
  CNullAudioSink sink;
  ASSERT_TRUE(sink.Open());
  sink.SetCapture(1 << 20);
  for (std::size_t s = 0; s < 3; ++s) FillSegment(sink, s, std::int16_t(1000 * (s + 1)));
  // Set after the segments were written, so the gain has to be applied as the sink consumes them.
  sink.SetVolume(-600);  // half the amplitude
  EXPECT_EQ(sink.Lock(audio::kBufferBytes - 10, 6144), nullptr) << "not one region";
  ASSERT_TRUE(sink.Play());
  // Notified at the middle of segment 0 (192 ms), then of segment 1.
  ASSERT_TRUE(sink.WaitNotify(2000));
  std::size_t play = 0, write = 0;
  sink.GetPositions(&play, &write);
  EXPECT_GE(play, audio::kSegmentBytes / 2);
  EXPECT_LT(play, audio::kSegmentBytes);
  EXPECT_NE(write, play);
  ASSERT_TRUE(sink.WaitNotify(2000));
  sink.GetPositions(&play, &write);
  EXPECT_GE(play, audio::kSegmentBytes + audio::kSegmentBytes / 2);
  sink.Stop();
  const auto bytes = sink.Captured();
  ASSERT_GE(bytes.size(), audio::kSegmentBytes + 2);
  std::int16_t first, later;
  std::memcpy(&first, bytes.data(), 2);
  std::memcpy(&later, bytes.data() + audio::kSegmentBytes, 2);
  // 1000 * 0.5012 gives 501, and 2000 in the next segment gives 1002.
  EXPECT_EQ(first, 501);
  EXPECT_EQ(later, 1002);
  const std::size_t consumed = sink.ConsumedBytes();
  // At 16000 bytes a second a sink still running would consume about 480 bytes in this time.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(sink.ConsumedBytes(), consumed) << "a stopped sink consumes nothing";
}

// The wake may come before or after the wait begins and must end it in both cases. It counts for
// one wait only, so the second runs into its timeout.
TEST(NullAudioSink, WakeEndsAWait) {
  CNullAudioSink sink;
  sink.Open();
  std::thread waker([&] { sink.Wake(); });
  EXPECT_TRUE(sink.WaitNotify(10000)) << "not playing, so only the wake can end it";
  waker.join();
  EXPECT_FALSE(sink.WaitNotify(20));
}

TEST(QtAudioSink, PlaysThroughPulseAudio) {
  const std::string why = EnsurePulseAudio();
  if (!why.empty()) GTEST_SKIP() << why;
  CQtAudioSink sink;
  if (!sink.Open()) GTEST_SKIP() << "no audio output device";
  FillSegment(sink, 0, 0);
  sink.SetVolume(-2000);
  ASSERT_TRUE(sink.Play());
  EXPECT_TRUE(sink.WaitNotify(3000)) << "the device pulls the buffer past a segment's middle";
  std::size_t play = 0, write = 0;
  sink.GetPositions(&play, &write);
  EXPECT_GT(play, 0u);
  sink.Stop();
}

TEST(OpenAudioSink, FallsBackToTheNullSink) {
  auto sink = OpenAudioSink(AudioSinkKind::Null);
  ASSERT_NE(sink, nullptr);
  EXPECT_NE(dynamic_cast<CNullAudioSink*>(sink.get()), nullptr);
}
