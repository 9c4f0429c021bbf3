#pragma once
// Drives the source thread the way a play, a seek or an export does, with a
// consumer thread per channel that takes every packet off the channel's
// queues and keeps a copy, and the engine's messages recorded. The source
// runs on the small engine host; a test of what the controller makes of the
// source's calls runs it on a controller instead.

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
#include "engine/source/SourceBoxCtx.h"
#include "engine/storage/SourcePath.h"
#include "platform/DiskRegistry.h"
#include "tests/support/FakeEngineHost.h"
#include "tests/support/PollUntil.h"
#include "tests/support/RecordingMessageTarget.h"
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

// The small engine host with a source of its own.
class SourceHost : public FakeEngineHost {
 public:
  // Its queues are made with it.
  [[nodiscard]] bool CreateChannels() { return true; }
  CSourceBoxCtx& Source() { return m_source; }

 private:
  // Declared last, so destroyed first: its thread calls back into the host.
  CSourceBoxCtx m_source{this};
};

// A controller that counts the hooks the source calls.
class CountingCtrl : public CNlpCtrl {
 public:
  void DropPicture(int channel) override { ++dropped[std::size_t(channel)]; }
  void EmptySoundBuffer(int channel) override { ++emptied[std::size_t(channel)]; }
  std::array<std::atomic<int>, kChannelCount> dropped{};
  std::array<std::atomic<int>, kChannelCount> emptied{};
};

// Host: SourceHost or CountingCtrl.
template <class Host>
class BasicSourceHarness {
 public:
  static constexpr int kEndWaitMs = 120000;

  BasicSourceHarness() { host.SetMessageTarget(&messages); }
  ~BasicSourceHarness() { Stop(); }

  CSourceBoxCtx& Source() { return host.Source(); }

  // Opens a backup file and reads its index; the listed entries.
  std::vector<const LoadedEntry*> OpenBackup(const std::string& path) {
    SourceDescription d;
    d.path = path;
    d.type = ClassifySourcePath(path).type;
    host.SetDescription(d);
    std::vector<const LoadedEntry*> entries;
    for (const LoadedEntry* e = Source().ReadCardIndex(); e; e = Source().NextEntry(e)) entries.push_back(e);
    return entries;
  }

  // Queues sized as for a play (blocking) or an export (not), and a taker per channel.
  void PrepareQueues(bool blocking, std::size_t videoRing = kVideoRingBytes) {
    ASSERT_TRUE(host.CreateChannels());
    for (int c = 0; c < kChannelCount; ++c) {
      ASSERT_TRUE(host.VideoQueue(c)->Init(videoRing, kVideoMaxPacket, blocking));
      ASSERT_TRUE(host.AudioQueue(c)->Init(kAudioRingBytes, kAudioMaxPacket, blocking));
      // Sound waits for the taker, as for a channel without a sound device.
      host.AudioQueue(c)->SetNoDrop(true);
    }
  }

  void StartTakers() {
    for (int c = 0; c < kChannelCount; ++c) {
      takers[std::size_t(c)] = std::make_unique<ChannelTaker>(host.VideoQueue(c), host.AudioQueue(c));
      ASSERT_TRUE(takers[std::size_t(c)]->Start());
    }
  }

  // A play from `start` at `speed`, with a seek pending when `seek` is set.
  bool Play(const LoadedEntry* start, double speed = 1.0, TimeSeconds seek = 0, int eventIndex = 0) {
    PrepareQueues(true);
    StartTakers();
    host.m_speed.store(speed);
    host.m_playing.store(true);
    Source().ResetTrailerCount();
    if (seek) {
      host.m_seekTarget.store(CardSeconds(seek));
      Source().ResetAudio(false);
    }
    return Source().SetStart(start, eventIndex) && Source().Start();
  }

  // An export of [from, to] into the channels' writers; no consumer on the queues.
  bool Export(const LoadedEntry* start, TimeSeconds from, TimeSeconds to, std::size_t videoRing) {
    PrepareQueues(false, videoRing);
    host.m_playing.store(true);
    return Source().SetRange(start, 0, from, to) && Source().Start();
  }

  bool WaitForEnd() { return messages.WaitFor(WM_DATA_END, 1, kEndWaitMs); }

  // A play run to the end of its data, its queues emptied and everything stopped.
  bool PlayToEnd(const LoadedEntry* start, double speed = 1.0, TimeSeconds seek = 0, int eventIndex = 0) {
    if (!Play(start, speed, seek, eventIndex) || !WaitForEnd()) return false;
    Drain();
    Stop();
    return true;
  }

  // Lets the takers empty the queues.
  void Drain() {
    for (int c = 0; c < kChannelCount; ++c) {
      if (!host.VideoQueue(c)) return;
      if (!PollUntil([&] { return host.VideoQueue(c)->Count() <= 1 && host.AudioQueue(c)->Count() <= 1; }))
        ADD_FAILURE() << "channel " << c << "'s queues are not taken";
    }
  }

  // Stops everything in the controller's order.
  void Stop() {
    host.m_playing.store(false);
    host.ReleaseQueues();
    Source().Stop(10000);
    for (auto& t : takers)
      if (t) t->Stop(CMyThread::kWaitForever);
  }

  std::vector<TakenPacket> Video(int c) const {
    return takers[std::size_t(c)] ? takers[std::size_t(c)]->Video() : std::vector<TakenPacket>{};
  }
  std::vector<TakenPacket> Audio(int c) const { return takers[std::size_t(c)]->Audio(); }

  RecordingMessageTarget messages;
  Host host;
  std::array<std::unique_ptr<ChannelTaker>, kChannelCount> takers;
};

using SourceHarness = BasicSourceHarness<SourceHost>;
using ControllerSourceHarness = BasicSourceHarness<CountingCtrl>;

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
