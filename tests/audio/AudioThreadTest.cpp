// The audio threads driven from their queues into null sinks: the test
// plays the source's part and queues 16-bit PCM packets.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "engine/audio/AudioCtx.h"
#include "engine/controller/NlpCtrl.h"

namespace {
constexpr std::int64_t kTime = 1700000000;
constexpr std::size_t kPacketBytes = 3200;  // 200 ms

class Sound {
 public:
  explicit Sound(std::initializer_list<int> channels) {
    EXPECT_TRUE(m_ctrl.CreateChannels());
    for (int c = 0; c < kChannelCount; ++c) {
      m_ctrl.m_switches[std::size_t(c)].videoOn = false;
      m_ctrl.m_switches[std::size_t(c)].audioOn = false;
      EXPECT_TRUE(m_ctrl.VideoQueue(c)->Init(1u << 20, 256u << 10, true));
      EXPECT_TRUE(m_ctrl.AudioQueue(c)->Init(2u << 20, 16u << 10, true));
      m_ctrl.AudioThread(c)->SetSinkKind(AudioSinkKind::Null);
      m_ctrl.AudioQueue(c)->Flush(&m_cursor[std::size_t(c)]);
    }
    for (int c : channels) m_ctrl.m_switches[std::size_t(c)].audioOn = true;
    m_ctrl.m_playing = true;
  }
  ~Sound() {
    m_ctrl.m_playing = false;
    m_ctrl.ReleaseQueues();
    m_ctrl.StopChannelThreads(10000);
  }
  bool Start(int captureBytes) {
    if (!m_ctrl.StartChannelThreads()) return false;
    for (int c = 0; c < kChannelCount; ++c)
      if (auto* sink = dynamic_cast<CNullAudioSink*>(m_ctrl.AudioThread(c)->Sink())) sink->SetCapture(std::size_t(captureBytes));
    return true;
  }
  // A PCM packet of a rising ramp starting at `first`.
  void QueuePcm(int c, std::int16_t first, std::int64_t time) {
    CABuffer2& q = *m_ctrl.AudioQueue(c);
    MediaPacket& cursor = m_cursor[std::size_t(c)];
    cursor.size = 0;
    std::uint8_t* at = q.Reserve(&cursor, kPacketBytes);
    ASSERT_NE(at, nullptr);
    for (std::size_t i = 0; i < kPacketBytes / 2; ++i) {
      const std::int16_t s = std::int16_t(first + std::int16_t(i));
      std::memcpy(at + 2 * i, &s, 2);
    }
    cursor.size = kPacketBytes;
    cursor.type = kPacketPcm;
    cursor.time = CardSeconds(time);
    q.Push(&cursor);
  }
  std::vector<std::int16_t> Captured(int c, std::size_t atLeast) {
    auto* sink = dynamic_cast<CNullAudioSink*>(m_ctrl.AudioThread(c)->Sink());
    if (!sink) return {};
    for (int i = 0; i < 1000 && sink->Captured().size() < atLeast; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const auto bytes = sink->Captured();
    std::vector<std::int16_t> s(bytes.size() / 2);
    std::memcpy(s.data(), bytes.data(), s.size() * 2);
    return s;
  }

  CNlpCtrl m_ctrl;

 private:
  std::array<MediaPacket, kChannelCount> m_cursor{};
};

// The samples after the leading silence.
std::vector<std::int16_t> Sounding(const std::vector<std::int16_t>& s) {
  auto first = std::find_if(s.begin(), s.end(), [](std::int16_t v) { return v != 0; });
  return std::vector<std::int16_t>(first, s.end());
}
}  // namespace

TEST(AudioThread, PlaysPacketsInOrderWithTheVolumeAndSetsTheClock) {
  Sound sound({0});
  for (int k = 0; k < 4; ++k) sound.QueuePcm(0, std::int16_t(1000 + k * 1600), kTime + k);
  sound.m_ctrl.SetVolume(0, -600);  // half the amplitude
  ASSERT_TRUE(sound.Start(64000));
  const auto played = Sounding(sound.Captured(0, 16000 + 4 * kPacketBytes));
  ASSERT_GE(played.size(), 4 * kPacketBytes / 2);
  for (std::size_t i = 0; i < 4 * kPacketBytes / 2; ++i)
    ASSERT_EQ(played[i], std::int16_t(std::lround((1000 + int(i)) * VolumeGain(-600)))) << "sample " << i;
  // After the four packets: silence, not a level held from the last byte.
  for (std::size_t i = 4 * kPacketBytes / 2; i < played.size(); ++i) ASSERT_EQ(played[i], 0) << "sample " << i;
  EXPECT_EQ(sound.m_ctrl.m_mediaClock.load(), kTime + 3) << "the master's last packet";
}

TEST(AudioThread, OtherChannelsKeepNearTheMediaClock) {
  Sound sound({1, 2});
  sound.m_ctrl.m_mediaClock = kTime;
  sound.QueuePcm(1, 100, kTime - 3);    // 3 s behind the clock: dropped
  sound.QueuePcm(1, 5000, kTime);       // plays
  sound.QueuePcm(2, 9000, kTime + 3);   // 3 s ahead: waits
  ASSERT_TRUE(sound.Start(64000));
  const auto one = Sounding(sound.Captured(1, 16000));
  ASSERT_FALSE(one.empty());
  EXPECT_EQ(one.front(), 5000);
  EXPECT_EQ(std::count_if(one.begin(), one.end(), [](std::int16_t v) { return v >= 100 && v < 1700; }), 0);
  EXPECT_TRUE(Sounding(sound.Captured(2, 8000)).empty()) << "still waiting for the clock";
  sound.m_ctrl.m_mediaClock = kTime + 3;
  const auto two = Sounding(sound.Captured(2, 40000));
  ASSERT_FALSE(two.empty());
  EXPECT_EQ(two.front(), 9000);
}

TEST(AudioThread, HoldPlaysSilenceAndChannelsWithSoundOffHaveNoThread) {
  Sound sound({0});
  sound.m_ctrl.HoldAudio(0, true);
  sound.QueuePcm(0, 1000, kTime);
  ASSERT_TRUE(sound.Start(64000));
  sound.m_ctrl.HoldAudio(0, true);  // Start clears a hold; the paused video thread sets it again
  EXPECT_TRUE(Sounding(sound.Captured(0, 12000)).empty());
  EXPECT_TRUE(sound.m_ctrl.AudioThread(0)->IsRunning());
  EXPECT_FALSE(sound.m_ctrl.AudioThread(3)->IsStarted());
  sound.m_ctrl.HoldAudio(0, false);
  const auto played = Sounding(sound.Captured(0, 40000));
  ASSERT_FALSE(played.empty());
  EXPECT_EQ(played.front(), 1000);
}
