#include "tests/support/FakeEngineHost.h"

#include <algorithm>

#include "engine/run/EngineMessageCodes.h"

FakeEngineHost::FakeEngineHost() {
  for (int c = 0; c < kChannelCount; ++c) {
    const std::size_t i = std::size_t(c);
    m_video[i] = std::make_unique<CVBuffer2>();
    m_audio[i] = std::make_unique<CABuffer2>();
    m_record[i] = std::make_unique<CRecordCtx>(this, c);
    m_pacers[i] = std::make_unique<CFpsCtrl>(kDefaultFrameRate, c);
  }
}

FakeEngineHost::~FakeEngineHost() { ReleaseQueues(); }

bool FakeEngineHost::InitQueues(std::size_t videoRing, std::uint32_t videoMaxPacket, std::size_t audioRing,
                                std::uint32_t audioMaxPacket, bool blocking) {
  bool ok = true;
  for (int c = 0; c < kChannelCount; ++c) {
    ok = m_video[std::size_t(c)]->Init(videoRing, videoMaxPacket, blocking) && ok;
    ok = m_audio[std::size_t(c)]->Init(audioRing, audioMaxPacket, blocking) && ok;
  }
  return ok;
}

void FakeEngineHost::ReleaseQueues() {
  for (auto& q : m_video) q->Release();
  for (auto& q : m_audio) q->Release();
}

void FakeEngineHost::PostToUi(unsigned code, std::int64_t) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_posted.push_back(code);
}

void FakeEngineHost::PostPathToUi(unsigned code, std::string) { PostToUi(code, 0); }

int FakeEngineHost::Posted(unsigned code) const {
  std::lock_guard<std::mutex> lock(m_lock);
  return int(std::count(m_posted.begin(), m_posted.end(), code));
}

std::array<CFpsCtrl*, kChannelCount> FakeEngineHost::PacerList() const {
  std::array<CFpsCtrl*, kChannelCount> pacers{};
  for (std::size_t c = 0; c < kChannelCount; ++c) pacers[c] = m_pacers[c].get();
  return pacers;
}

void FakeEngineHost::SetAllRates(double speed) { m_pacing.SetAllRates(speed, PacerList()); }

void FakeEngineHost::PaceChannels(int channel, std::int64_t streamTime, double frameRate) {
  m_pacing.Pace(channel, streamTime, frameRate, PacerList());
}

void FakeEngineHost::PauseAfterStep(unsigned answered) {
  if (m_resumes.load() == answered) m_pause.store(true);
}

void FakeEngineHost::ShowChannel(int, bool shown) { PostToUi(shown ? WM_CHANNEL_SHOW : WM_CHANNEL_HIDE, 0); }

SourceDescription FakeEngineHost::Description() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_description;
}

void FakeEngineHost::SetDescription(SourceDescription description) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_description = std::move(description);
}

