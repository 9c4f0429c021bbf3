#pragma once
// The eight channels' cutters of an AVI export (CExportCutCtx), started and
// stopped together by the source thread: while they run, each channel's
// chunks and resets go to its cutter instead of being cut by the source.
//
// Source thread only; the controlling thread may Stop once no source body
// runs.

#include <array>
#include <memory>

#include "engine/source/ExportCutCtx.h"
#include "engine/storage/CardLayout.h"

class CEngineHost;

class CExportCutters {
 public:
  CExportCutters();

  // A cutter for every channel, on that channel's demux and into the host's
  // writer of the channel; `source` is the thread whose stop ends their
  // waits. False (and none runs) when one cannot be started.
  [[nodiscard]] bool Start(std::array<CChannelDemux, kChannelCount>& demux, CEngineHost* host,
                           const CMyThread* source);
  bool Running() const { return m_running; }
  // As the channel cutter's calls; false when the source stopped first.
  [[nodiscard]] bool QueueChunk(int channel, const DemuxChunk& chunk);
  [[nodiscard]] bool QueueReset(int channel, bool dropWaiting);
  // True once every cutter has cut everything queued.
  [[nodiscard]] bool Drain();
  // The export's end: every cutter closes its writer after what it holds;
  // true once all have.
  [[nodiscard]] bool CloseWriters();
  // Stops every cutter and waits for its thread: the writers are then free
  // to close. Nothing happens when none runs.
  void Stop();

 private:
  std::array<std::unique_ptr<CExportCutCtx>, kChannelCount> m_cutters;
  bool m_running = false;
};
