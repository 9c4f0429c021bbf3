/*
 * Builds and tears down the controller and gives the worker threads and the user interface access
 * to the state they share. The constructor makes the export writers and pacers; the queues and
 * channel threads come later, through CreateChannels. The source description and export target
 * share one mutex, and the path list and the crops have one each. Values are copied in and out
 * under these locks, so callers hold no reference into guarded data.
 */
#include "engine/controller/NlpCtrl.h"

#include <new>

#include "engine/audio/AudioCtx.h"
#include "engine/decode/VideoCtx.h"

// RecordCtx() and Pacer() dereference these objects without a null check, so every channel needs
// its pair from the start.
CNlpCtrl::CNlpCtrl() : m_source(this) {
  for (int c = 0; c < kChannelCount; ++c) {
    m_record[std::size_t(c)] = std::make_unique<CRecordCtx>(this, c);
    m_pacers[std::size_t(c)] = std::make_unique<CFpsCtrl>(kDefaultFrameRate, c);
  }
}

CNlpCtrl::~CNlpCtrl() {
  m_playing.store(false);
  ReleaseQueues();
  // The source has to end before the channel threads' objects go, because its thread calls into
  // them through EmptySoundBuffer and DropPicture.
  m_source.Stop(CMyThread::kWaitForever);
  DestroyChannelThreads();
}

void CNlpCtrl::PostToUi(unsigned code, std::int64_t lParam) {
  if (EngineMessageTarget* target = m_target.load()) target->Post(EngineMessage{code, this, lParam, {}});
}

void CNlpCtrl::PostPathToUi(unsigned code, std::string path) {
  if (EngineMessageTarget* target = m_target.load()) target->Post(EngineMessage{code, this, 0, std::move(path)});
}

// Fills only the slots that are still empty, so a call before each run keeps the existing objects.
// After a failed allocation, the next call goes on from what was made.
bool CNlpCtrl::CreateChannels() {
  for (std::size_t c = 0; c < kChannelCount; ++c) {
    if (!m_videoQueue[c]) m_videoQueue[c].reset(new (std::nothrow) CVBuffer2());
    if (!m_audioQueue[c]) m_audioQueue[c].reset(new (std::nothrow) CABuffer2());
    if (!m_videoQueue[c] || !m_audioQueue[c]) return false;
  }
  return CreateChannelThreads();
}

CVBuffer2* CNlpCtrl::VideoQueue(int channel) const {
  return channel >= 0 && channel < kChannelCount ? m_videoQueue[std::size_t(channel)].get() : nullptr;
}

CABuffer2* CNlpCtrl::AudioQueue(int channel) const {
  return channel >= 0 && channel < kChannelCount ? m_audioQueue[std::size_t(channel)].get() : nullptr;
}

void CNlpCtrl::ReleaseQueues() {
  for (std::size_t c = 0; c < kChannelCount; ++c) {
    if (m_videoQueue[c]) m_videoQueue[c]->Release();
    if (m_audioQueue[c]) m_audioQueue[c]->Release();
  }
}

void CNlpCtrl::SetRecordCtx(int channel, std::unique_ptr<CRecordCtx> writer) {
  if (channel >= 0 && channel < kChannelCount && writer) m_record[std::size_t(channel)] = std::move(writer);
}


void CNlpCtrl::ShowChannel(int channel, bool shown) { PostToUi(shown ? WM_CHANNEL_SHOW : WM_CHANNEL_HIDE, channel); }

void CNlpCtrl::SetLastTrailer(ChunkTrailer trailer, std::int64_t firstSample, int sampleCount) {
  // With 100 samples held, firstSample 96 and sampleCount 4 pass, since 96 + 4 <= 100. With
  // sampleCount 5 the copy is skipped and the trailer goes on with the samples it came with.
  if (firstSample >= 0 && firstSample + sampleCount <= m_source.GsensorSampleCount())
    m_source.CopyGsensorSamples(firstSample, sampleCount, trailer.samples);
  m_source.SetLastTrailer(trailer);
}

void CNlpCtrl::CountAudioBytes(std::int64_t bytes) { m_source.CountAudioBytes(bytes); }

SourceDescription CNlpCtrl::Description() const {
  std::lock_guard<std::mutex> lock(m_sourceLock);
  return m_description;
}

void CNlpCtrl::SetDescription(SourceDescription description) {
  std::lock_guard<std::mutex> lock(m_sourceLock);
  m_description = std::move(description);
}

std::string CNlpCtrl::ExportTarget() const {
  std::lock_guard<std::mutex> lock(m_sourceLock);
  return m_exportTarget;
}

void CNlpCtrl::SetExportTarget(std::string path) {
  std::lock_guard<std::mutex> lock(m_sourceLock);
  m_exportTarget = std::move(path);
}

void CNlpCtrl::ClearPaths() {
  std::lock_guard<std::mutex> lock(m_pathLock);
  m_paths.clear();
  m_pathPos = 0;
}

void CNlpCtrl::AddPath(const std::string& path) {
  std::lock_guard<std::mutex> lock(m_pathLock);
  m_paths.push_back(path);
}

std::optional<std::string> CNlpCtrl::AdvancePath(const std::string& current) {
  std::lock_guard<std::mutex> lock(m_pathLock);
  // The step is unconditional; `current` serves only to skip repeats. With the list a, a, b at
  // position 0, AdvancePath(a) moves to 1, skips the second a and returns b.
  ++m_pathPos;
  while (m_pathPos < m_paths.size() && m_paths[m_pathPos] == current) ++m_pathPos;
  if (m_pathPos >= m_paths.size()) return std::nullopt;
  return m_paths[m_pathPos];
}

std::vector<std::string> CNlpCtrl::Paths() const {
  std::lock_guard<std::mutex> lock(m_pathLock);
  return m_paths;
}

CropRect CNlpCtrl::Crop(int channel) const {
  std::lock_guard<std::mutex> lock(m_settingsLock);
  return channel >= 0 && channel < kChannelCount ? m_crop[std::size_t(channel)] : CropRect{};
}

void CNlpCtrl::SetCrop(int channel, const CropRect& crop) {
  std::lock_guard<std::mutex> lock(m_settingsLock);
  if (channel >= 0 && channel < kChannelCount) m_crop[std::size_t(channel)] = crop;
}
