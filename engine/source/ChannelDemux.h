#pragma once
// One channel's stream cutter. The source copies each of the channel's
// chunks into the channel's video ring, back to back, and cuts records out
// of them: pictures, time and vehicle-data records go to the video queue,
// sound to the audio queue (play at speed 1), or everything to the channel's
// export writer (AVI export, which has no consumer on the queues).
//
// Forward the chunks are cut in stream order; backward (negative speed) the
// chunks come latest first, each is cut from its end, and the records of a
// group of pictures are queued once its key pictures have been read, so the
// video queue receives whole groups, latest group first.
//
// Used by one thread at a time: the source thread, or during an AVI export
// the channel's cutter (CExportCutCtx), between its start and stop.

#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/queues/ABuffer2.h"
#include "engine/queues/VBuffer2.h"
#include "engine/storage/CardTime.h"

class CEngineHost;
class CMyThread;

// What the cutter last saw of the channel's groups of pictures: where the
// newest one began and whether its key picture has come out whole. The walk
// that passes over what fast play never shows steers by it.
struct GroupMarks {
  std::uint64_t starts = 0;    // group starts (sequence parameter sets) cut so far
  std::uint32_t startSeq = 0;  // the chunk the newest one was cut in
  std::int64_t startUs = -1;   // its stream time (of the time record before it); -1 unknown
  std::int64_t timeUs = -1;    // the newest time record's
  std::int64_t pictureUs = 0;  // the step between the two newest time records (0 unknown)
  bool keyDone = false;        // the newest group's key picture is complete
  bool headDone = false;       // ... and a picture after it has been cut
};

struct DemuxChunk {
  const std::uint8_t* stream = nullptr;  // the chunk's stream bytes (0x3E00)
  TimeSeconds time = 0;                  // the chunk's time
  std::uint32_t seq = 0;                 // its sequence number
  int frameRate = 0;                     // trailer byte 20
  std::uint8_t exportCode = 0;           // trailer byte 19
  double speed = 1.0;                    // the play speed now
  // An export's chunk after the end of its range: it only completes what
  // the range ended in (the record begun before it, the rest of its picture).
  bool pastRangeEnd = false;
};

class CChannelDemux {
 public:
  // `producer` ends waits when its flag drops (null: never wait);
  // `audioGate` is the source's gate, shared by every channel.
  void Setup(int channel, CEngineHost* host, CVBuffer2* video, CABuffer2* audio, const CMyThread* producer,
             std::atomic<int>* audioGate);
  // Forgets what was begun. `dropWaiting` (a seek or a change of direction)
  // also drops what waits in the queues; otherwise the video queue only
  // refuses pictures until the next key picture.
  void Reset(double speed, bool dropWaiting);
  // Cuts one chunk; during play `trailer` (a trailer packet) is queued
  // ahead of the chunk's records. False when the queue was released, the
  // producer stopped or the host no longer plays.
  bool Feed(const DemuxChunk& chunk, bool exporting, const MediaPacket* trailer = nullptr);
  // Backward, at the start of the data: queues the group being collected
  // when its key pictures are in, then a mark (kPacketMark) that no earlier
  // group follows.
  void FinishBackward();

  double CursorSpeed() const { return m_cursorSpeed; }
  const GroupMarks& Marks() const { return m_marks; }
  std::size_t CollectedCount() const { return m_collected.size(); }

 private:
  bool KeepGoing() const;
  std::uint8_t* ReserveRetry(CBuffer* queue, MediaPacket* cursor, std::int64_t n,
                             const std::vector<MediaPacket>* keep);
  void Stamp(const DemuxChunk& chunk);
  void WaitForNormalSpeed(const DemuxChunk& chunk);
  bool CutForward(const DemuxChunk& chunk, bool exporting);
  bool CutBackward(const DemuxChunk& chunk);
  void Complete(std::uint8_t* end, const DemuxChunk& chunk, bool exporting);
  void Deliver(const MediaPacket& record, const DemuxChunk& chunk, bool exporting);
  void DeliverSound(const std::uint8_t* payload, std::uint32_t size, const DemuxChunk& chunk, bool exporting);
  void Mark(const MediaPacket& record);
  void Collect(const MediaPacket& record);
  void QueueCollected();
  void ForgetCollected();
  bool OpenGate();

  int m_channel = 0;
  CEngineHost* m_host = nullptr;
  CVBuffer2* m_video = nullptr;
  CABuffer2* m_audio = nullptr;
  const CMyThread* m_producer = nullptr;
  std::atomic<int>* m_gate = nullptr;

  // The record being cut: data is its start in the ring, type its packet
  // type (kPacketPcm for sound, which never enters the video queue).
  MediaPacket m_cursor;
  std::uint32_t m_filled = 0;   // bytes in the ring from m_cursor.data
  std::uint32_t m_scanned = 0;  // of those, bytes already looked at for headers
  bool m_oversized = false;     // the record passed the largest packet: dropped whole
  bool m_tailKnown = false;     // backward: the bytes after the chunk are known (not a fresh start)
  bool m_pastEnd = false;       // records begun from here on lie past an export range's end
  double m_cursorSpeed = 1.0;   // speed of the last chunk cut
  MediaPacket m_sound;          // the audio queue's cursor
  std::vector<MediaPacket> m_collected;  // backward: records of the group being read, in stream order
  std::uint64_t m_collectedBytes = 0;
  bool m_groupKeySeen = false;
  GroupMarks m_marks;  // forward: kept across resets, a walk's history
};
