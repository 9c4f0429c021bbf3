#pragma once
// A channel's video queue. Besides the ring and the records it follows the
// groups of pictures: after a flush it refuses non-key pictures, time and
// vehicle-data records until a key picture (or a group start) arrives.
// A producer pushing into a full queue waits until the consumer makes room,
// the queue is released, or the producer's flag drops.

#include "engine/queues/Buffer.h"

class CVBuffer2 : public CBuffer {
 public:
  static constexpr int kDefaultMaxRecords = 520;

  explicit CVBuffer2(int maxRecords = kDefaultMaxRecords) : CBuffer(maxRecords) {}

  // Drops the waiting records back to the last group start (a type-16
  // record stays); called by the video thread when a seek is pending.
  void Trim() override;
  // Also: waiting for a group start.
  void Flush(MediaPacket* cursor) override;
  // Keeps what waits but refuses pictures until the next key picture (the
  // stream jumped).
  void CloseGroup();
  // Applies the group rules; true whatever happened (a refused record is dropped).
  [[nodiscard]] bool Push(MediaPacket* cursor, const CMyThread* producer = nullptr) override;
  [[nodiscard]] bool Pop(MediaPacket* out) override;
  // Appends a record whose payload already lies in the ring (backward play
  // queues the records of a group it has read). A queue waiting for a group
  // start takes the record as the start of one.
  void Requeue(const MediaPacket& record, const CMyThread* producer = nullptr);

  // -1 waiting for a group start, 0 group start seen, n > 0 key packets queued.
  int GroupState() const;

 private:
  // Guarded by m_lock.
  int m_groupState = -1;
};
