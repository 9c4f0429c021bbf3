// The channels' video and audio threads as the runs start and stop them,
// and what the user interface reads of their pictures.

#include <new>

#include "engine/audio/AudioCtx.h"
#include "engine/controller/NlpCtrl.h"
#include "engine/decode/VideoCtx.h"

bool CNlpCtrl::CreateChannelThreads() {
  for (std::size_t c = 0; c < kChannelCount; ++c) {
    if (!m_video[c]) {
      m_video[c].reset(new (std::nothrow) CVideoCtx(this, int(c)));
      // SetChannelSurface may have run before this object existed; the surface it kept in
      // m_surfaces is handed over here.
      if (m_video[c]) m_video[c]->SetSurface(m_surfaces[c]);
    }
    if (!m_audio[c]) m_audio[c].reset(new (std::nothrow) CAudioCtx(this, int(c)));
    if (!m_video[c] || !m_audio[c]) return false;
  }
  return true;
}

// Members are destroyed in reverse order of declaration and m_pacers is declared after m_video, so
// without this explicit reset the pacers would go first.
void CNlpCtrl::DestroyChannelThreads() {
  StopChannelThreads(CMyThread::kWaitForever);
  // Before the pacers go: a thread's object reaches its pacer until it is gone.
  for (auto& video : m_video) video.reset();
  // Stopping every thread beforehand matters here too, since a video thread reaches its channel's
  // audio object through HoldAudio.
  for (auto& audio : m_audio) audio.reset();
}

// The shared pacing is started before the first video thread can call PaceChannels. On false, the
// channels already started keep running until the caller stops them; StartPlay does so through
// FailStart.
bool CNlpCtrl::StartChannelThreads() {
  m_pacing.Start();
  for (int c = 0; c < kChannelCount; ++c) {
    CVideoCtx* video = VideoThread(c);
    CAudioCtx* audio = AudioThread(c);
    if (!video || !audio || !video->Start() || !audio->Start(AudioQueue(c))) return false;
  }
  return true;
}

// Threads are stopped one after another, so the waits can add up over the channels. Missing
// objects are skipped, which lets OpenSource call Stop before any channel was created.
void CNlpCtrl::StopChannelThreads(int timeoutMs) {
  for (int c = 0; c < kChannelCount; ++c) {
    if (CVideoCtx* video = VideoThread(c)) video->Stop(timeoutMs);
    if (CAudioCtx* audio = AudioThread(c)) audio->Stop(timeoutMs);
  }
  m_pacing.StopRun();
}

CVideoCtx* CNlpCtrl::VideoThread(int channel) const {
  return channel >= 0 && channel < kChannelCount ? m_video[std::size_t(channel)].get() : nullptr;
}

CAudioCtx* CNlpCtrl::AudioThread(int channel) const {
  return channel >= 0 && channel < kChannelCount ? m_audio[std::size_t(channel)].get() : nullptr;
}

// Without an audio object the call does nothing, but the setting is not lost: SetVolume stores it
// in m_switches first, and StartPlay applies the stored values again once the threads have
// started.
void CNlpCtrl::ApplyVolume(int channel, int volume) {
  if (CAudioCtx* audio = AudioThread(channel)) audio->SetVolume(volume);
}

void CNlpCtrl::HoldAudio(int channel, bool hold) {
  if (CAudioCtx* audio = AudioThread(channel)) audio->SetHold(hold);
}

// The pointers are borrowed from m_pacers and none is null, as the constructor fills every slot.
std::array<CFpsCtrl*, kChannelCount> CNlpCtrl::PacerList() const {
  std::array<CFpsCtrl*, kChannelCount> pacers{};
  for (std::size_t c = 0; c < kChannelCount; ++c) pacers[c] = m_pacers[c].get();
  return pacers;
}

void CNlpCtrl::SetAllRates(double speed) { m_pacing.SetAllRates(speed, PacerList()); }

void CNlpCtrl::PaceChannels(int channel, StreamMicros streamTime, double frameRate) {
  m_pacing.Pace(channel, streamTime, frameRate, PacerList());
}

void CNlpCtrl::WakePacers() {
  for (auto& pacer : m_pacers) pacer->Wake();
}

void CNlpCtrl::EmptySoundBuffer(int channel) {
  if (CAudioCtx* audio = AudioThread(channel)) audio->EmptyBuffer();
}

void CNlpCtrl::DropPicture(int channel) {
  if (CVideoCtx* video = VideoThread(channel)) video->DropPicture();
}

QImage CNlpCtrl::ChannelPicture(int channel) const {
  const CVideoCtx* video = VideoThread(channel);
  return video ? video->ShownPicture() : QImage();
}

void CNlpCtrl::SetChannelSurface(int channel, CPictureSurface* surface) {
  if (channel < 0 || channel >= kChannelCount) return;
  // Stored even when there is no video object yet, so that CreateChannelThreads can pass it on.
  m_surfaces[std::size_t(channel)] = surface;
  if (CVideoCtx* video = VideoThread(channel)) video->SetSurface(surface);
}

QSize CNlpCtrl::ChannelPictureSize(int channel) const {
  const CVideoCtx* video = VideoThread(channel);
  return video ? QSize(video->Width(), video->Height()) : QSize();
}

// A channel without a video object, or a number out of range, counts as blank.
bool CNlpCtrl::IsChannelBlank(int channel) const {
  const CVideoCtx* video = VideoThread(channel);
  return !video || video->IsBlank();
}

void CNlpCtrl::RedrawAll() {
  for (auto& video : m_video)
    if (video) video->RequestPresent();
}
