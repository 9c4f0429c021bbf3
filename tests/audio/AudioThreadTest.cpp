// The audio threads driven from their queues into null sinks: the test
// plays the source's part and queues 16-bit PCM packets.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/AudioCtx.h"
#include "tests/support/FakeEngineHost.h"
#include "tests/support/PollUntil.h"

namespace {
constexpr std::int64_t kTime = 1700000000;
// 1600 samples of two bytes at 8000 a second.
constexpr std::size_t kPacketBytes = 3200;  // 200 ms

// Holds a fake host, one audio thread per channel and the write cursor of each queue. A test
// constructs it, queues packets, calls Start and then reads what the null sinks captured; packets
// queued before Start are already there when the threads begin.
class Sound {
 public:
  // Only the listed channels get their sound switched on. The queues must exist before the loop,
  // which flushes each one with the cursor that QueuePcm later writes through.
  explicit Sound(std::initializer_list<int> channels) {
    EXPECT_TRUE(m_host.InitQueues(1u << 20, 256u << 10, 2u << 20, 16u << 10, true));
    for (int c = 0; c < kChannelCount; ++c) {
      m_host.m_switches[std::size_t(c)].videoOn = false;
      m_host.m_switches[std::size_t(c)].audioOn = false;
      m_threads[std::size_t(c)] = std::make_unique<CAudioCtx>(&m_host, c);
      Thread(c).SetSinkKind(AudioSinkKind::Null);
      m_host.AudioQueue(c)->Flush(&m_cursor[std::size_t(c)]);
    }
    for (int c : channels) m_host.m_switches[std::size_t(c)].audioOn = true;
    m_host.m_playing = true;
  }
  // Playing ends and the queues are released before the threads are stopped, so that none is left
  // waiting on a queue while Stop waits for it.
  ~Sound() {
    m_host.m_playing = false;
    m_host.ReleaseQueues();
    for (auto& t : m_threads) t->Stop(10000);
  }
  bool Start(int captureBytes) {
    for (int c = 0; c < kChannelCount; ++c)
      if (!Thread(c).Start(m_host.AudioQueue(c))) return false;
    // Channels without a null sink are passed over, since the cast gives null for them.
    for (int c = 0; c < kChannelCount; ++c)
      if (auto* sink = dynamic_cast<CNullAudioSink*>(Thread(c).Sink())) sink->SetCapture(std::size_t(captureBytes));
    return true;
  }
  CAudioCtx& Thread(int c) { return *m_threads[std::size_t(c)]; }
  // A PCM packet of a rising ramp starting at `first`.
  void QueuePcm(int c, std::int16_t first, std::int64_t time) {
    CABuffer2& q = *m_host.AudioQueue(c);
    MediaPacket& cursor = m_cursor[std::size_t(c)];
    cursor.size = 0;
    std::uint8_t* at = q.Reserve(&cursor, kPacketBytes);
    // Without room in the queue this leaves only the helper, and the test runs on without the
    // packet.
    ASSERT_NE(at, nullptr);
    for (std::size_t i = 0; i < kPacketBytes / 2; ++i) {
      const std::int16_t s = std::int16_t(first + std::int16_t(i));
      std::memcpy(at + 2 * i, &s, 2);
    }
    cursor.size = kPacketBytes;
    cursor.type = kPacketPcm;
    cursor.time = CardSeconds(time);
    // The samples, size, type and time must all be in place before this, as the audio thread may
    // take the packet at once.
    q.Push(&cursor);
  }
  // What the channel's sink played once it holds `atLeast` bytes, or at the deadline.
  std::vector<std::int16_t> Captured(int c, std::size_t atLeast) {
    auto* sink = dynamic_cast<CNullAudioSink*>(Thread(c).Sink());
    if (!sink) return {};
    (void)PollUntil([&] { return sink->Captured().size() >= atLeast; }, 10000);
    // Read afresh after the wait, so it can hold more than `atLeast`, or less if the deadline
    // passed. Callers have to check the size.
    const auto bytes = sink->Captured();
    std::vector<std::int16_t> s(bytes.size() / 2);
    std::memcpy(s.data(), bytes.data(), s.size() * 2);
    return s;
  }

  // Declared before the threads, so it is destroyed after them; they keep a pointer to it.
  FakeEngineHost m_host;

 private:
  std::array<std::unique_ptr<CAudioCtx>, kChannelCount> m_threads;
  std::array<MediaPacket, kChannelCount> m_cursor{};
};

// The samples after the leading silence.
std::vector<std::int16_t> Sounding(const std::vector<std::int16_t>& s) {
  // Tests start their ramps above zero, because a first sample of 0 would be taken for silence. If
  // all is silent the result is empty.
  auto first = std::find_if(s.begin(), s.end(), [](std::int16_t v) { return v != 0; });
  return std::vector<std::int16_t>(first, s.end());
}
}  // namespace

TEST(AudioThread, PlaysPacketsInOrderWithTheVolumeAndSetsTheClock) {
  Sound sound({0});
  // Each packet begins where the last one ended (1000, 2600, 4200, 5800), so together they form
  // one ramp up to 7399 and a lost or swapped packet shows as a jump.
  for (int k = 0; k < 4; ++k) sound.QueuePcm(0, std::int16_t(1000 + k * 1600), kTime + k);
  sound.Thread(0).SetVolume(-600);  // half the amplitude
  ASSERT_TRUE(sound.Start(64000));
  // The extra 16000 bytes allow a second of silence before the 12800 bytes of sound.
  const auto played = Sounding(sound.Captured(0, 16000 + 4 * kPacketBytes));
  ASSERT_GE(played.size(), 4 * kPacketBytes / 2);
  for (std::size_t i = 0; i < 4 * kPacketBytes / 2; ++i)
    ASSERT_EQ(played[i], std::int16_t(std::lround((1000 + int(i)) * VolumeGain(-600)))) << "sample " << i;
  // After the four packets: silence, not a level held from the last byte.
  for (std::size_t i = 4 * kPacketBytes / 2; i < played.size(); ++i) ASSERT_EQ(played[i], 0) << "sample " << i;
  EXPECT_EQ(sound.m_host.m_mediaClock.load().Count(), kTime + 3) << "the master's last packet";
}

TEST(AudioThread, OtherChannelsKeepNearTheMediaClock) {
  Sound sound({1, 2});
  // Channel 0 is off here, so the test sets the clock that the other channels follow.
  sound.m_host.m_mediaClock = CardSeconds(kTime);
  sound.QueuePcm(1, 100, kTime - 3);    // 3 s behind the clock: dropped
  sound.QueuePcm(1, 5000, kTime);       // plays
  sound.QueuePcm(2, 9000, kTime + 3);   // 3 s ahead: waits
  ASSERT_TRUE(sound.Start(64000));
  const auto one = Sounding(sound.Captured(1, 16000));
  ASSERT_FALSE(one.empty());
  EXPECT_EQ(one.front(), 5000);
  // The dropped packet's ramp would run from 100 to 1699. The one that plays runs from 5000 to
  // 6599, so it cannot be mistaken for it.
  EXPECT_EQ(std::count_if(one.begin(), one.end(), [](std::int16_t v) { return v >= 100 && v < 1700; }), 0);
  EXPECT_TRUE(Sounding(sound.Captured(2, 8000)).empty()) << "still waiting for the clock";
  // Moves the clock to the waiting packet's time, which lets it play.
  sound.m_host.m_mediaClock = CardSeconds(kTime + 3);
  const auto two = Sounding(sound.Captured(2, 40000));
  ASSERT_FALSE(two.empty());
  EXPECT_EQ(two.front(), 9000);
}

TEST(AudioThread, HoldPlaysSilenceAndChannelsWithSoundOffHaveNoThread) {
  Sound sound({0});
  sound.Thread(0).SetHold(true);
  sound.QueuePcm(0, 1000, kTime);
  ASSERT_TRUE(sound.Start(64000));
  sound.Thread(0).SetHold(true);  // Start clears a hold; the paused video thread sets it again
  // 12000 bytes are 750 ms, well over the packet's 200 ms, so without the hold its sound would
  // have shown up.
  EXPECT_TRUE(Sounding(sound.Captured(0, 12000)).empty());
  EXPECT_TRUE(sound.Thread(0).IsRunning());
  EXPECT_FALSE(sound.Thread(3).IsStarted());
  sound.Thread(0).SetHold(false);
  const auto played = Sounding(sound.Captured(0, 40000));
  ASSERT_FALSE(played.empty());
  // The ramp's very first sample shows that the hold kept the packet instead of using it up
  // silently.
  EXPECT_EQ(played.front(), 1000);
}
