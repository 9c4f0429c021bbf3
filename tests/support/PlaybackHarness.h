#pragma once
// Plays a fixture recording end to end through the flat interface: the
// source thread reads the ".sd" file, the video threads present into
// headless surfaces, the audio threads play into null sinks.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "engine/audio/AudioCtx.h"
#include "engine/controller/EngineApi.h"
#include "engine/controller/EngineMessages.h"
#include "engine/controller/NlpCtrl.h"
#include "tests/support/RecordingMessageTarget.h"
#include "engine/decode/VideoCtx.h"
#include "engine/present/HeadlessSurface.h"
#include "engine/storage/CardIndex.h"
#include "tests/support/H264Stream.h"
#include "tests/support/TempDir.h"
#include "tools/fixture/StreamFixture.h"

class Playback {
 public:
  explicit Playback(const StreamFixture& fixture) : m_fixture(fixture) {
    std::string error;
    m_path = m_dir.File("trip.sd");
    EXPECT_TRUE(WriteSdFile(fixture.card, m_path, true, &error)) << error;
    EngSetNotifyWindow(m_ctrl, &m_messages, 0);
    for (int c = 0; c < kChannelCount; ++c) {
      m_surfaces.push_back(std::make_unique<CHeadlessSurface>(&ReadFrameNumber, 0));
      EngSetChannelWindow(m_ctrl, m_surfaces.back().get(), c);
    }
    EXPECT_TRUE(m_ctrl->CreateChannels());
    for (int c = 0; c < kChannelCount; ++c) m_ctrl->AudioThread(c)->SetSinkKind(AudioSinkKind::Null);
    EXPECT_NE(EngOpenSource(m_ctrl, m_path), kSourceNone);
    for (const LoadedEntry* e = EngReadIndex(m_ctrl); e; e = EngNextEntry(m_ctrl, e))
      if (!e->speculative) m_entries.push_back(e);
  }
  ~Playback() { EngDestroy(m_ctrl); }

  bool Play(double speed, const LoadedEntry* from = nullptr) {
    EngSetSpeed(m_ctrl, speed);
    return !m_entries.empty() && EngPlay(m_ctrl, from ? from : m_entries.front(), 0);
  }
  bool WaitForEnd(int timeoutMs = 60000) { return m_messages.WaitFor(WM_DATA_END, 1, timeoutMs) && Ended(); }
  bool Ended() const { return m_messages.Count(WM_DATA_END, -1) >= 1; }
  // Waits until channel c has presented `n` pictures.
  bool WaitForPictures(int c, int n, int timeoutMs = 60000) const {
    for (int i = 0; i < timeoutMs / 10; ++i) {
      if (m_surfaces[std::size_t(c)]->PresentCount() >= n) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  // Waits until channel c has presented nothing new for half a second: the
  // pictures queued before the end of the data have all been shown.
  void Settle(int c = 0, int timeoutMs = 60000) const {
    SettleOn([&] { return long(m_surfaces[std::size_t(c)]->PresentCount()); }, timeoutMs);
  }
  // The same for every channel: after a pause, each has shown the pictures
  // it had in hand.
  void SettleAll(int timeoutMs = 60000) const {
    SettleOn([&] {
      long n = 0;
      for (const auto& s : m_surfaces) n += s->PresentCount();
      return n;
    }, timeoutMs);
  }

  // The picture numbers channel c presented, in order, repeats of one
  // picture (a redraw) counted once.
  std::vector<int> Shown(int c) const {
    std::vector<int> shown;
    for (const auto& r : m_surfaces[std::size_t(c)]->Records())
      if (shown.empty() || shown.back() != r.probe) shown.push_back(r.probe);
    return shown;
  }
  // The pictures the fixture wrote for channel c, in stream order; with
  // `keysOnly` the key pictures only.
  std::vector<int> Written(int c, bool keysOnly = false) const {
    std::vector<int> pictures;
    const FixtureChannel* ch = m_fixture.Channel(c);
    if (!ch) return pictures;
    for (const FixtureRecord& r : ch->records) {
      if (!r.IsSlice() || (keysOnly && r.nalHeader != 0x65)) continue;
      if (pictures.empty() || pictures.back() != r.picture) pictures.push_back(r.picture);
    }
    return pictures;
  }

  CNlpCtrl* Ctrl() const { return m_ctrl; }
  CHeadlessSurface& Surface(int c) { return *m_surfaces[std::size_t(c)]; }
  const std::vector<const LoadedEntry*>& Entries() const { return m_entries; }
  RecordingMessageTarget& Messages() { return m_messages; }
  CNullAudioSink* Sink(int c) const { return dynamic_cast<CNullAudioSink*>(m_ctrl->AudioThread(c)->Sink()); }

 private:
  static void SettleOn(const std::function<long()>& presented, int timeoutMs) {
    long last = -1;
    for (int i = 0; i < timeoutMs / 500; ++i) {
      const long now = presented();
      if (now == last) return;
      last = now;
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
  }

  const StreamFixture& m_fixture;
  TempDir m_dir;
  std::string m_path;
  RecordingMessageTarget m_messages;
  CNlpCtrl* m_ctrl = EngCreate();
  std::vector<std::unique_ptr<CHeadlessSurface>> m_surfaces;
  std::vector<const LoadedEntry*> m_entries;
};
