#include "engine/source/ExportCutters.h"

#include "engine/run/EngineHost.h"

CExportCutters::CExportCutters() {
  for (int c = 0; c < kChannelCount; ++c) m_cutters[std::size_t(c)] = std::make_unique<CExportCutCtx>(c);
}

bool CExportCutters::Start(std::array<CChannelDemux, kChannelCount>& demux, CEngineHost* host,
                           const CMyThread* source) {
  Stop();
  m_running = true;
  for (std::size_t c = 0; c < m_cutters.size(); ++c) {
    if (m_cutters[c]->Prepare(&demux[c], &host->RecordCtx(int(c)), source) && m_cutters[c]->Start()) continue;
    Stop();
    return false;
  }
  return true;
}

bool CExportCutters::QueueChunk(int channel, const DemuxChunk& chunk) {
  return m_cutters[std::size_t(channel)]->QueueChunk(chunk);
}

bool CExportCutters::QueueReset(int channel, bool dropWaiting) {
  return m_cutters[std::size_t(channel)]->QueueReset(dropWaiting);
}

bool CExportCutters::Drain() {
  for (const auto& cutter : m_cutters)
    if (!cutter->Drain()) return false;
  return true;
}

bool CExportCutters::CloseWriters() {
  for (const auto& cutter : m_cutters)
    if (!cutter->QueueClose()) return false;
  return Drain();
}

void CExportCutters::Stop() {
  if (!m_running) return;
  // A cutter may be inside a write that takes long (a slow disk): its writer
  // must not be closed under it, so the wait has no limit; the controller's
  // own stop of the source has one.
  for (const auto& cutter : m_cutters) cutter->Stop(CMyThread::kWaitForever);
  m_running = false;
}
