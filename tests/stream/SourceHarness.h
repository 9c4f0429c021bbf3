#pragma once
// Drives the source thread the way a play, a seek or an export does, with a
// consumer thread per channel that takes every packet off the channel's
// queues and keeps a copy, and the engine's messages recorded.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/controller/NlpCtrl.h"
#include "tests/support/RecordingMessageTarget.h"
#include "engine/storage/SourcePath.h"
#include "platform/DiskRegistry.h"
#include "tests/support/PollUntil.h"
#include "tests/support/TempDir.h"
#include "tools/fixture/StreamFixture.h"

struct TakenPacket {
  MediaPacket packet;               // data points nowhere after the take
  std::vector<std::uint8_t> bytes;  // the payload as it was queued
};

// Takes packets off one channel's queues as fast as they come.
class ChannelTaker : public CMyThread {
 public:
  ChannelTaker(CVBuffer2* video, CABuffer2* audio) : CMyThread("tov-test-take"), m_video(video), m_audio(audio) {}
  ~ChannelTaker() override { Stop(kWaitForever); }

  std::vector<TakenPacket> Video() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_videoTaken;
  }
  std::vector<TakenPacket> Audio() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_audioTaken;
  }

 protected:
  int Run() override {
    while (IsRunning()) {
      const bool got = Take(m_video, &m_videoTaken) | Take(m_audio, &m_audioTaken);
      if (!got) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 0;
  }

 private:
  bool Take(CBuffer* q, std::vector<TakenPacket>* into) {
    MediaPacket p;
    if (!q->Pop(&p)) return false;
    TakenPacket t{p, {}};
    if (p.data && p.size) t.bytes.assign(p.data, p.data + p.size);
    t.packet.data = nullptr;
    std::lock_guard<std::mutex> lock(m_lock);
    into->push_back(std::move(t));
    return true;
  }

  CVBuffer2* m_video;
  CABuffer2* m_audio;
  mutable std::mutex m_lock;
  std::vector<TakenPacket> m_videoTaken, m_audioTaken;  // guarded by m_lock
};

// A controller that counts the hooks the source calls.
class CountingCtrl : public CNlpCtrl {
 public:
  void DropPicture(int channel) override { ++dropped[std::size_t(channel)]; }
  void EmptySoundBuffer(int channel) override { ++emptied[std::size_t(channel)]; }
  std::array<std::atomic<int>, kChannelCount> dropped{};
  std::array<std::atomic<int>, kChannelCount> emptied{};
};

class SourceHarness {
 public:
  static constexpr int kEndWaitMs = 120000;

  SourceHarness() { ctrl.SetMessageTarget(&messages); }
  ~SourceHarness() { Stop(); }

  // Opens a backup file and reads its index; the listed entries.
  std::vector<const LoadedEntry*> OpenBackup(const std::string& path) {
    SourceDescription d;
    d.path = path;
    d.type = ClassifySourcePath(path).type;
    ctrl.SetDescription(d);
    std::vector<const LoadedEntry*> entries;
    for (const LoadedEntry* e = ctrl.Source().ReadCardIndex(); e; e = ctrl.Source().NextEntry(e)) entries.push_back(e);
    return entries;
  }

  // Queues sized as for a play (blocking) or an export (not), and a taker per channel.
  void PrepareQueues(bool blocking, std::size_t videoRing = kVideoRingBytes) {
    ASSERT_TRUE(ctrl.CreateChannels());
    for (int c = 0; c < kChannelCount; ++c) {
      ASSERT_TRUE(ctrl.VideoQueue(c)->Init(videoRing, kVideoMaxPacket, blocking));
      ASSERT_TRUE(ctrl.AudioQueue(c)->Init(kAudioRingBytes, kAudioMaxPacket, blocking));
      // Sound waits for the taker, as for a channel without a sound device.
      ctrl.AudioQueue(c)->SetNoDrop(true);
    }
  }

  void StartTakers() {
    for (int c = 0; c < kChannelCount; ++c) {
      takers[std::size_t(c)] = std::make_unique<ChannelTaker>(ctrl.VideoQueue(c), ctrl.AudioQueue(c));
      ASSERT_TRUE(takers[std::size_t(c)]->Start());
    }
  }

  // A play from `start` at `speed`, with a seek pending when `seek` is set.
  bool Play(const LoadedEntry* start, double speed = 1.0, TimeSeconds seek = 0, int eventIndex = 0) {
    PrepareQueues(true);
    StartTakers();
    ctrl.m_speed.store(speed);
    ctrl.m_playing.store(true);
    ctrl.Source().ResetTrailerCount();
    if (seek) {
      ctrl.m_seekTarget.store(seek);
      ctrl.Source().ResetAudio(false);
    }
    return ctrl.Source().SetStart(start, eventIndex) && ctrl.Source().Start();
  }

  // An export of [from, to] into the channels' writers; no consumer on the queues.
  bool Export(const LoadedEntry* start, TimeSeconds from, TimeSeconds to, std::size_t videoRing) {
    PrepareQueues(false, videoRing);
    ctrl.m_playing.store(true);
    return ctrl.Source().SetRange(start, 0, from, to) && ctrl.Source().Start();
  }

  bool WaitForEnd() { return messages.WaitFor(WM_DATA_END, 1, kEndWaitMs); }

  // A play run to the end of its data, its queues emptied and everything stopped.
  bool PlayToEnd(const LoadedEntry* start, double speed = 1.0, TimeSeconds seek = 0, int eventIndex = 0) {
    if (!Play(start, speed, seek, eventIndex) || !WaitForEnd()) return false;
    Drain();
    Stop();
    return true;
  }

  // Lets the takers empty the queues, then stops everything in the controller's order.
  void Drain() {
    for (int c = 0; c < kChannelCount; ++c) {
      if (!ctrl.VideoQueue(c)) return;
      if (!PollUntil([&] { return ctrl.VideoQueue(c)->Count() <= 1 && ctrl.AudioQueue(c)->Count() <= 1; }))
        ADD_FAILURE() << "channel " << c << "'s queues are not taken";
    }
  }

  void Stop() {
    ctrl.m_playing.store(false);
    ctrl.ReleaseQueues();
    ctrl.Source().Stop(10000);
    for (auto& t : takers)
      if (t) t->Stop(CMyThread::kWaitForever);
  }

  std::vector<TakenPacket> Video(int c) const {
    return takers[std::size_t(c)] ? takers[std::size_t(c)]->Video() : std::vector<TakenPacket>{};
  }
  std::vector<TakenPacket> Audio(int c) const { return takers[std::size_t(c)]->Audio(); }

  CountingCtrl ctrl;
  RecordingMessageTarget messages;
  std::array<std::unique_ptr<ChannelTaker>, kChannelCount> takers;
};

// The demo recording as a backup file, written once per test program.
inline const std::string& DemoBackupPath() {
  static TempDir dir;
  static const std::string path = [] {
    const std::string p = dir.File("demo.sd");
    std::string error;
    if (!WriteSdFile(DemoStream().card, p, true, &error)) ADD_FAILURE() << error;
    return p;
  }();
  return path;
}

inline std::string WriteStreamBackup(const StreamFixture& f, const TempDir& dir, const std::string& name) {
  std::string error;
  EXPECT_TRUE(WriteSdFile(f.card, dir.File(name), false, &error)) << error;
  return dir.File(name);
}
