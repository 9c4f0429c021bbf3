/*
 * Builds a stand-alone host in which each channel has its own queue pair, export writer and pacer,
 * while one shared pacing object works across them through a list of pacer pointers. The
 * constructor makes the queue objects, and InitQueues() gives them their rings afterwards. Stage
 * threads report through an atomic target pointer, and the source description goes in and out by
 * value under a mutex.
 */
#include "tests/support/FakeEngineHost.h"

FakeEngineHost::FakeEngineHost() {
  for (int c = 0; c < kChannelCount; ++c) {
    const std::size_t i = std::size_t(c);
    m_video[i] = std::make_unique<CVBuffer2>();
    m_audio[i] = std::make_unique<CABuffer2>();
    m_record[i] = std::make_unique<CRecordCtx>(this, c);
    m_pacers[i] = std::make_unique<CFpsCtrl>(kDefaultFrameRate, c);
  }
}

// A test may have released the queues itself, so Release() can run twice on one queue.
FakeEngineHost::~FakeEngineHost() { ReleaseQueues(); }

// The old pacers are destroyed here: a reference taken from Pacer() before this call is dead
// afterwards.
void FakeEngineHost::SetPacerClock(TickSource tick) {
  for (int c = 0; c < kChannelCount; ++c) m_pacers[std::size_t(c)] = std::make_unique<CFpsCtrl>(kDefaultFrameRate, c, tick);
}

bool FakeEngineHost::InitQueues(std::size_t videoRing, std::uint32_t videoMaxPacket, std::size_t audioRing,
                                std::uint32_t audioMaxPacket, bool blocking) {
  bool ok = true;
  for (int c = 0; c < kChannelCount; ++c) {
    // Init() stands left of `&&`, so a failure on one channel does not skip the rest.
    ok = m_video[std::size_t(c)]->Init(videoRing, videoMaxPacket, blocking) && ok;
    ok = m_audio[std::size_t(c)]->Init(audioRing, audioMaxPacket, blocking) && ok;
  }
  return ok;
}

void FakeEngineHost::ReleaseQueues() {
  for (auto& q : m_video) q->Release();
  for (auto& q : m_audio) q->Release();
}

void FakeEngineHost::PostToUi(unsigned code, std::int64_t lParam) {
  // Loaded once, so the test for null and the call see the same target. Without a target the
  // message is dropped.
  if (EngineMessageTarget* target = m_target.load()) target->Post(EngineMessage{code, nullptr, lParam, {}});
}

void FakeEngineHost::PostPathToUi(unsigned code, std::string path) {
  if (EngineMessageTarget* target = m_target.load()) target->Post(EngineMessage{code, nullptr, 0, std::move(path)});
}

std::array<CFpsCtrl*, kChannelCount> FakeEngineHost::PacerList() const {
  std::array<CFpsCtrl*, kChannelCount> pacers{};
  for (std::size_t c = 0; c < kChannelCount; ++c) pacers[c] = m_pacers[c].get();
  return pacers;
}

void FakeEngineHost::SetAllRates(double speed) { m_pacing.SetAllRates(speed, PacerList()); }

void FakeEngineHost::PaceChannels(int channel, StreamMicros streamTime, double frameRate) {
  m_pacing.Pace(channel, streamTime, frameRate, PacerList());
}

void FakeEngineHost::PauseAfterStep(unsigned answered) {
  // Pauses only when the resume count still equals `answered`: with 2 answered and 3 counted,
  // m_pause stays as it is.
  if (m_resumes.load() == answered) m_pause.store(true);
}

void FakeEngineHost::CloseExportWriters(bool) {
  for (auto& writer : m_record) writer->Close();
}

SourceDescription FakeEngineHost::Description() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_description;
}

void FakeEngineHost::SetDescription(SourceDescription description) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_description = std::move(description);
}

