#pragma once
// A packet queue: one block of ring memory that the producer copies stream
// bytes into, and a list of records pointing at them.
//
// The first list element is the record the consumer took last (before the
// first Pop, a copy of the first record pushed), so its bytes stay untouched
// while the consumer works on them. Reserve never hands out ring bytes that a
// listed record (or a record the producer still collects) lies in: when there
// is no such room it returns null and the producer tries again later.
// Trailer records are copied into a store of the queue's own, so they never
// point at the producer's buffers.
//
// One producer and one consumer per queue; Release may come from a third
// thread. Every operation takes the queue's lock; the producer writes payload
// bytes into reserved ring space outside it.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/queues/MediaPacket.h"

class CMyThread;

class CBuffer {
 public:
  static constexpr std::uint32_t kTrailerBytes = 512;

  explicit CBuffer(int maxRecords);
  virtual ~CBuffer();
  CBuffer(const CBuffer&) = delete;
  CBuffer& operator=(const CBuffer&) = delete;

  // Keeps a ring at least `ringBytes` large (a larger one already held stays),
  // empties the list, clears a past Release. False when memory is short.
  [[nodiscard]] bool Init(std::size_t ringBytes, std::uint32_t maxPacketSize, bool blocking);
  // Blocking off and every waiting producer woken; no later push waits.
  virtual void Release();
  // Drops every waiting record; only the one in use stays.
  virtual void Trim();
  // Drops every waiting record and puts the cursor (size 0) just after the
  // record in use, or at the ring's base.
  virtual void Flush(MediaPacket* cursor);
  // Appends a copy of the cursor record and moves the cursor's data past its
  // payload. False (nothing appended, cursor unchanged) when the record
  // cannot be queued now.
  [[nodiscard]] virtual bool Push(MediaPacket* cursor, const CMyThread* producer = nullptr);
  // The next record, which then stays the first element. False when none waits.
  [[nodiscard]] virtual bool Pop(MediaPacket* out);
  virtual void Clear();

  // Where the producer copies its next |n| bytes. The cursor's data and size
  // are the bytes of the record it has begun; those may be moved (the cursor
  // follows). Forward (n > 0) the bytes go after the begun ones; backward
  // (n <= 0) before them. `alsoKeep` lists records the producer still holds
  // outside the queue. Null when there is no free room now.
  std::uint8_t* Reserve(MediaPacket* cursor, std::int64_t n, const std::vector<MediaPacket>* alsoKeep = nullptr);

  int Count() const;               // records in the list, the one in use included
  std::uint64_t UsedBytes() const;  // payload bytes of the records waiting
  std::uint32_t MaxPacketSize() const;
  int MaxRecords() const { return m_maxRecords; }
  [[nodiscard]] bool IsReleased() const;
  [[nodiscard]] bool IsBlocking() const;
  std::size_t RingSize() const;
  const std::uint8_t* RingBase() const;

 protected:
  // The *Locked cores run with m_lock held.
  bool PushLocked(MediaPacket* cursor);
  bool PopLocked(MediaPacket* out);
  void TrimLocked();
  void FlushLocked(MediaPacket* cursor);
  void ClearLocked();
  // Appends a record whose payload already lies in the ring (or is empty).
  bool AppendInRingLocked(const MediaPacket& record);
  void EraseLocked(std::size_t first, std::size_t last);  // [first, last)
  void RecountUsedLocked();
  [[nodiscard]] bool IsFullLocked() const { return int(m_list.size()) >= m_maxRecords; }
  // Waits in bounded steps while the list is full and blocking is on.
  void WaitWhileFullLocked(std::unique_lock<std::mutex>& lock, const CMyThread* producer);
  void WakeProducerLocked();
  [[nodiscard]] bool InRing(const std::uint8_t* p, std::size_t n) const;

  const int m_maxRecords;

  // Guarded by m_lock: everything below.
  mutable std::mutex m_lock;
  std::condition_variable m_space;  // signalled when a full list shrinks and on Release
  std::unique_ptr<std::uint8_t[]> m_ring;
  std::size_t m_ringSize = 0;
  std::uint32_t m_maxPacket = 0;
  bool m_blocking = false;
  bool m_released = false;
  std::uint64_t m_used = 0;
  std::deque<MediaPacket> m_list;

 private:
  [[nodiscard]] bool Overlaps(const std::uint8_t* a, const std::uint8_t* b, const std::vector<MediaPacket>* alsoKeep) const;
  void AppendLocked(const MediaPacket& record);
  std::uint8_t* TakeTrailerSlot();
  void ReleaseRecord(const MediaPacket& record);
  int SlotOf(const std::uint8_t* p) const;

  // Trailer copies: one slot per record that can be listed, reference-counted
  // because the first push lists its record twice.
  std::unique_ptr<std::uint8_t[]> m_slots;
  std::vector<std::uint16_t> m_slotRefs;
  std::vector<int> m_freeSlots;
};
