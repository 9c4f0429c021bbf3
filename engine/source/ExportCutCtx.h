#pragma once
// One channel's cutter during an AVI export: a thread that takes the
// channel's chunks from a queue the source fills and cuts them (the
// channel's CChannelDemux) into the channel's export writer. With one
// cutter a channel, the channels are cut and written side by side while the
// source reads on.
//
// Prepare, Start and Stop come from the source thread at its run's start and
// end, the queue calls from the source thread while the cutter runs. The
// demux given to Prepare is the cutter's alone from Start until Stop
// returns; every other call of the cutter's thread is its writer's, which
// takes its own lock.

#include <array>
#include <cstdint>

#include "engine/queues/SlotQueue.h"
#include "engine/source/ChannelDemux.h"
#include "engine/storage/CardLayout.h"
#include "engine/thread/MyThread.h"

class CRecordCtx;

// What the source hands a cutter, in the order it walks: a chunk, a reset
// of the cut where the stream jumps, and at the export's end the close of
// the channel's writer (so that the channels' last parts are flushed to the
// disk side by side).
struct ExportCutItem {
  enum class Kind { Chunk, Reset, Close };
  Kind kind = Kind::Chunk;
  DemuxChunk chunk;          // a chunk: its stream is `stream`
  bool dropWaiting = false;  // a reset: as CChannelDemux::Reset
  std::array<std::uint8_t, card::kChunkStreamBytes> stream;
};

class CExportCutCtx : public CMyThread {
 public:
  // Chunks a cutter holds waiting at most: four of the source's reads of 64
  // chunks (which the eight channels take in turn), 0.5 MiB.
  static constexpr int kQueuedChunks = 32;
  // A waiting side is woken after this many chunks: a channel's share of
  // one read.
  static constexpr int kWakeAfterChunks = 8;

  explicit CExportCutCtx(int channel);
  ~CExportCutCtx() override;

  // While the thread does not run: the cut it works on, the writer the cut
  // goes to and the source whose stop ends every wait. False when the
  // queue's memory cannot be had.
  [[nodiscard]] bool Prepare(CChannelDemux* demux, CRecordCtx* writer, const CMyThread* source);
  // A copy of the chunk's stream bytes into the queue, once there is room.
  // False when the source stopped first or the cutter was stopped.
  [[nodiscard]] bool QueueChunk(const DemuxChunk& chunk);
  [[nodiscard]] bool QueueReset(bool dropWaiting);
  [[nodiscard]] bool QueueClose();
  // True once everything queued has been cut; false when the source or the
  // cutter stopped first.
  [[nodiscard]] bool Drain();
  // Ends every wait, then the base stop; what was not cut yet is dropped.
  void Stop(int timeoutMs) override;

 protected:
  int Run() override;

 private:
  ExportCutItem* NextFree();
  bool Stopping() const;
  void Cut(const ExportCutItem& item);

  // Set by Prepare while the thread does not run.
  CChannelDemux* m_demux = nullptr;
  CRecordCtx* m_writer = nullptr;
  const CMyThread* m_source = nullptr;
  CSlotQueue<ExportCutItem> m_queue;
};
