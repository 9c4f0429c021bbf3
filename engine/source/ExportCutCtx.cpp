/*
 * Cuts one channel's export on a thread of its own. The source thread puts chunks, resets and
 * closes into a queue with a fixed number of slots; Run takes them out one by one and drives the
 * demux and the writer. The source therefore waits only when no slot is free or when it asks for a
 * drain. Prepare has to succeed before the thread starts.
 */
#include "engine/source/ExportCutCtx.h"

#include <cstring>
#include <string>

#include "engine/export/RecordCtx.h"

namespace {
// The longest a wait lasts before the stop flags are looked at again.
constexpr int kWaitStepMs = 20;
}  // namespace

CExportCutCtx::CExportCutCtx(int channel) : CMyThread("tov-export-" + std::to_string(channel)) {}

// Waits without limit, since Run works on members that are about to be destroyed.
CExportCutCtx::~CExportCutCtx() { Stop(kWaitForever); }

bool CExportCutCtx::Prepare(CChannelDemux* demux, CRecordCtx* writer, const CMyThread* source) {
  // A body still alive may be using the present pointers and queue.
  if (IsBodyAlive()) return false;
  m_demux = demux;
  m_writer = writer;
  m_source = source;
  return m_queue.Init(kQueuedChunks, kWakeAfterChunks);
}

bool CExportCutCtx::Stopping() const { return m_queue.Aborted() || !IsRunning() || !m_source->IsRunning(); }

ExportCutItem* CExportCutCtx::NextFree() {
  for (;;) {
    if (ExportCutItem* item = m_queue.Writable(kWaitStepMs)) return item;
    if (Stopping()) return nullptr;
  }
}

bool CExportCutCtx::QueueChunk(const DemuxChunk& chunk) {
  ExportCutItem* item = NextFree();
  if (!item) return false;
  item->kind = ExportCutItem::Kind::Chunk;
  item->chunk = chunk;
  // The caller's pointer is not kept: Cut points the chunk at the item's own copy of the bytes.
  item->chunk.stream = nullptr;
  std::memcpy(item->stream.data(), chunk.stream, item->stream.size());
  m_queue.Push();
  return true;
}

bool CExportCutCtx::QueueReset(bool dropWaiting) {
  ExportCutItem* item = NextFree();
  if (!item) return false;
  item->kind = ExportCutItem::Kind::Reset;
  item->dropWaiting = dropWaiting;
  m_queue.Push();
  return true;
}

bool CExportCutCtx::QueueClose() {
  ExportCutItem* item = NextFree();
  if (!item) return false;
  item->kind = ExportCutItem::Kind::Close;
  m_queue.Push();
  return true;
}

bool CExportCutCtx::Drain() {
  for (;;) {
    if (m_queue.WaitEmpty(kWaitStepMs)) return true;
    if (Stopping()) return false;
  }
}

void CExportCutCtx::Stop(int timeoutMs) {
  m_queue.Abort();
  CMyThread::Stop(timeoutMs);
  // After a timeout Run may still be reading an item, so the queue is left as it is.
  if (!IsBodyAlive()) m_queue.Clear();
}

int CExportCutCtx::Run() {
  while (IsRunning()) {
    const ExportCutItem* item = m_queue.Readable(kWaitStepMs);
    if (!item) {
      if (m_queue.Aborted()) break;
      continue;
    }
    Cut(*item);
    // Popped only after the cut, which reads the bytes in place; an empty queue thus means
    // finished work.
    m_queue.Pop();
  }
  return 0;
}

void CExportCutCtx::Cut(const ExportCutItem& item) {
  if (item.kind == ExportCutItem::Kind::Reset) return m_demux->Reset(1.0, item.dropWaiting);
  if (item.kind == ExportCutItem::Kind::Close) return m_writer->Close();
  DemuxChunk chunk = item.chunk;
  chunk.stream = item.stream.data();
  // False only when the source stops, which the source itself sees.
  (void)m_demux->Feed(chunk, true);
}
