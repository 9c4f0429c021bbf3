/*
 * Runs the base queue's locked cores under one lock, so a push and the drop after it are a single
 * step for the consumer.
 */
#include "engine/queues/ABuffer2.h"

bool CABuffer2::Push(MediaPacket* cursor, const CMyThread*) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (!PushLocked(cursor)) return false;
  if (m_blocking && IsFullLocked() && !m_noDrop && m_list.size() > 2) {
    EraseLocked(1, 2);  // the oldest packet still waiting
    // EraseLocked leaves m_used alone, so the dropped bytes are taken out here.
    RecountUsedLocked();
  }
  return true;
}

bool CABuffer2::Pop(MediaPacket* out) {
  std::lock_guard<std::mutex> lock(m_lock);
  const bool got = PopLocked(out);
  WakeProducerLocked();
  return got;
}

void CABuffer2::SetNoDrop(bool on) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_noDrop = on;
}

bool CABuffer2::NoDrop() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_noDrop;
}
