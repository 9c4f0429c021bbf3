/*
 * Adds group tracking to the packet queue, so that pictures whose key picture is missing are not
 * queued. m_groupState is -1 while no group is open, 0 when one is open but non-key pictures are
 * refused, and above 0 once key packets let them in. Push and Requeue may then wait for room,
 * which Pop, Trim and Flush signal.
 */
#include "engine/queues/VBuffer2.h"

void CVBuffer2::Trim() {
  std::lock_guard<std::mutex> lock(m_lock);
  std::size_t keep = 1;  // the record in use
  for (std::size_t i = m_list.size(); i > 1; --i) {
    if (m_list[i - 1].type == kPacketGroupStart) {
      // Keeps everything up to the newest waiting group start and drops what follows it.
      keep = i;
      break;
    }
  }
  EraseLocked(keep, m_list.size());
  RecountUsedLocked();
  // The dropped tail may have held the key packets, so non-key pictures must wait for another.
  m_groupState = m_groupState >= 0 ? 0 : -1;
  WakeProducerLocked();
}

void CVBuffer2::Flush(MediaPacket* cursor) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_groupState = -1;
  FlushLocked(cursor);
  WakeProducerLocked();
}

void CVBuffer2::CloseGroup() {
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_groupState > 0) m_groupState = 0;
}

bool CVBuffer2::Push(MediaPacket* cursor, const CMyThread* producer) {
  std::unique_lock<std::mutex> lock(m_lock);
  switch (cursor->type) {
    case kPacketNone:
      return true;
    case kPacketGroupStart:
      m_groupState = PushLocked(cursor) ? 0 : -1;
      break;
    case kPacketKey:
      if (m_groupState >= 0 && PushLocked(cursor))
        ++m_groupState;
      else if (m_groupState > 0)
        ++m_groupState;
      else {
        // From -1, three key packets in a row that fit give 0, 1, 2.
        PushLocked(cursor);  // a key picture opens a group
        m_groupState = 0;
      }
      break;
    case kPacketNonKey:
    case kPacketDecodeAlways:
      // The rest of a group whose picture was refused is refused too.
      if (m_groupState > 0 && !PushLocked(cursor)) m_groupState = 0;
      break;
    case kPacketTime:
    case kPacketObd:
      if (m_groupState >= 0) PushLocked(cursor);
      break;
    default:
      PushLocked(cursor);
      break;
  }
  WaitWhileFullLocked(lock, producer);
  // True even for a refused record.
  return true;
}

bool CVBuffer2::Pop(MediaPacket* out) {
  std::lock_guard<std::mutex> lock(m_lock);
  const bool got = PopLocked(out);
  // Stops at 1, so popping keys never closes the group still being pushed.
  if (got && out->type == kPacketKey && m_groupState > 1) --m_groupState;
  WakeProducerLocked();
  return got;
}

void CVBuffer2::Requeue(const MediaPacket& record, const CMyThread* producer) {
  std::unique_lock<std::mutex> lock(m_lock);
  if (record.type == kPacketNone) return;
  if (m_groupState < 0) m_groupState = 0;
  if (record.type == kPacketNonKey && m_groupState <= 0) return;
  if (AppendInRingLocked(record) && record.type == kPacketKey) ++m_groupState;
  WaitWhileFullLocked(lock, producer);
}

int CVBuffer2::GroupState() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_groupState;
}
