/*
 * Keeps a list of packet records over one block of ring memory, with trailers copied into a
 * separate store of reference-counted slots. A producer gets room from Reserve, writes its bytes
 * there and calls Push, which lists the record and advances the cursor; Pop retires the front
 * record and hands out the next. The list itself tells which ring bytes are taken, so erasing a
 * record is what frees its room. The public methods take m_lock, which is not recursive, and call
 * the Locked cores; derived queues combine the same cores under one lock to add dropping or
 * waiting.
 */
#include "engine/queues/Buffer.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>

#include "engine/thread/MyThread.h"

namespace {
// How long a producer on a full queue sleeps between looks at its flag.
constexpr auto kFullWaitStep = std::chrono::milliseconds(20);
// Trailer slots beyond the record limit: the list may pass it by a few.
constexpr int kSpareSlots = 8;
}  // namespace

CBuffer::CBuffer(int maxRecords) : m_maxRecords(std::max(1, maxRecords)) {
  const int slots = m_maxRecords + kSpareSlots;
  m_slots.reset(new std::uint8_t[std::size_t(slots) * kTrailerBytes]);
  m_slotRefs.assign(std::size_t(slots), 0);
  // Filled from the highest down, so that slot 0 is the first one taken from the back.
  for (int i = slots - 1; i >= 0; --i) m_freeSlots.push_back(i);
}

CBuffer::~CBuffer() = default;

bool CBuffer::Init(std::size_t ringBytes, std::uint32_t maxPacketSize, bool blocking) {
  std::lock_guard<std::mutex> lock(m_lock);
  // The records point into the ring, so they go before it can be replaced.
  ClearLocked();
  if (!m_ring || m_ringSize < ringBytes) {
    // The old ring is freed first, so the two blocks are never held together; if the allocation
    // fails the queue has no ring and Reserve returns null.
    m_ring.reset();
    m_ringSize = 0;
    m_ring.reset(new (std::nothrow) std::uint8_t[ringBytes]);
    if (!m_ring) return false;
    m_ringSize = ringBytes;
  }
  m_maxPacket = maxPacketSize;
  m_blocking = blocking;
  m_released = false;
  return true;
}

void CBuffer::Release() {
  std::lock_guard<std::mutex> lock(m_lock);
  // Both flags end the loop in WaitWhileFullLocked; they stay set until the next successful Init.
  m_blocking = false;
  m_released = true;
  m_space.notify_all();
}

void CBuffer::Trim() {
  std::lock_guard<std::mutex> lock(m_lock);
  TrimLocked();
}

void CBuffer::Flush(MediaPacket* cursor) {
  std::lock_guard<std::mutex> lock(m_lock);
  FlushLocked(cursor);
}

bool CBuffer::Push(MediaPacket* cursor, const CMyThread*) {
  std::lock_guard<std::mutex> lock(m_lock);
  return PushLocked(cursor);
}

bool CBuffer::Pop(MediaPacket* out) {
  std::lock_guard<std::mutex> lock(m_lock);
  return PopLocked(out);
}

void CBuffer::Clear() {
  std::lock_guard<std::mutex> lock(m_lock);
  ClearLocked();
}

int CBuffer::Count() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return int(m_list.size());
}

std::uint64_t CBuffer::UsedBytes() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_used;
}

std::uint32_t CBuffer::MaxPacketSize() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_maxPacket;
}

bool CBuffer::IsReleased() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_released;
}

bool CBuffer::IsBlocking() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_blocking;
}

std::size_t CBuffer::RingSize() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_ringSize;
}

const std::uint8_t* CBuffer::RingBase() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_ring.get();
}

bool CBuffer::InRing(const std::uint8_t* p, std::size_t n) const {
  const std::uint8_t* base = m_ring.get();
  if (!base || !p) return false;
  // Compares the length with the room left after p, so a huge n cannot overflow a pointer sum. An
  // empty range right at the ring's end counts as inside.
  return p >= base && std::size_t(p - base) <= m_ringSize && n <= m_ringSize - std::size_t(p - base);
}

int CBuffer::SlotOf(const std::uint8_t* p) const {
  const std::uint8_t* base = m_slots.get();
  if (p < base || p >= base + m_slotRefs.size() * kTrailerBytes) return -1;
  return int((p - base) / kTrailerBytes);
}

std::uint8_t* CBuffer::TakeTrailerSlot() {
  if (m_freeSlots.empty()) return nullptr;
  const int slot = m_freeSlots.back();
  m_freeSlots.pop_back();
  return m_slots.get() + std::size_t(slot) * kTrailerBytes;
}

void CBuffer::AppendLocked(const MediaPacket& record) {
  const int slot = record.type == kPacketTrailer ? SlotOf(record.data) : -1;
  if (slot >= 0) ++m_slotRefs[std::size_t(slot)];
  m_list.push_back(record);
}

void CBuffer::ReleaseRecord(const MediaPacket& record) {
  const int slot = record.type == kPacketTrailer ? SlotOf(record.data) : -1;
  // The slot is free again only when the last listed copy goes. A trailer pushed into an empty
  // list has two references: the first Pop leaves one, the Pop after it returns the slot.
  if (slot >= 0 && --m_slotRefs[std::size_t(slot)] == 0) m_freeSlots.push_back(slot);
}

// Clamps the range, so erasing from an empty list does nothing. m_used is not touched; callers
// reset or recount it.
void CBuffer::EraseLocked(std::size_t first, std::size_t last) {
  last = std::min(last, m_list.size());
  if (first >= last) return;
  for (std::size_t i = first; i < last; ++i) ReleaseRecord(m_list[i]);
  m_list.erase(m_list.begin() + std::ptrdiff_t(first), m_list.begin() + std::ptrdiff_t(last));
}

void CBuffer::RecountUsedLocked() {
  m_used = 0;
  // Starts at 1 because the record in use no longer counts as waiting.
  for (std::size_t i = 1; i < m_list.size(); ++i)
    if (m_list[i].type != kPacketTrailer) m_used += m_list[i].size;
}

bool CBuffer::AppendInRingLocked(const MediaPacket& record) {
  if (record.size > 0 && !InRing(record.data, record.size)) return false;
  if (m_list.empty()) AppendLocked(record);  // the placeholder the first Pop removes
  AppendLocked(record);
  // Counted once even when the record was listed twice, since the placeholder does not wait.
  m_used += record.size;
  return true;
}

bool CBuffer::PushLocked(MediaPacket* cursor) {
  if (cursor->type == kPacketTrailer) {
    // A copy of the trailer, so the producer may reuse its own at once.
    if (cursor->size > kTrailerBytes || !cursor->data) return false;
    std::uint8_t* slot = TakeTrailerSlot();
    if (!slot) return false;
    std::memcpy(slot, cursor->data, cursor->size);
    MediaPacket copy = *cursor;
    copy.data = slot;
    if (m_list.empty()) AppendLocked(copy);
    AppendLocked(copy);  // the list's references keep the slot taken
    return true;
  }
  if (!AppendInRingLocked(*cursor)) return false;
  // Only data moves. The size stays, and Reserve would take it for begun bytes until the producer
  // sets it anew.
  if (cursor->data) cursor->data += cursor->size;
  return true;
}

bool CBuffer::PopLocked(MediaPacket* out) {
  if (m_list.empty()) return false;
  // On a list holding just the record in use this empties it and the Pop fails; the next push then
  // lists its record twice again.
  EraseLocked(0, 1);  // the record the consumer has finished with
  if (m_list.empty()) return false;
  *out = m_list.front();
  // The record leaves the waiting bytes here although it stays listed; the minimum keeps the
  // unsigned count from wrapping below zero.
  if (out->type != kPacketTrailer) m_used -= std::min<std::uint64_t>(m_used, out->size);
  return true;
}

void CBuffer::TrimLocked() {
  EraseLocked(1, m_list.size());
  m_used = 0;
}

void CBuffer::FlushLocked(MediaPacket* cursor) {
  TrimLocked();
  if (!cursor) return;
  cursor->size = 0;
  cursor->data = m_ring.get();
  if (!m_list.empty()) {
    const MediaPacket& inUse = m_list.front();
    // A trailer or an empty record in use occupies no ring bytes, so the cursor then stays at the
    // base.
    if (inUse.size > 0 && InRing(inUse.data, inUse.size)) cursor->data = inUse.data + inUse.size;
  }
}

void CBuffer::ClearLocked() {
  EraseLocked(0, m_list.size());
  m_used = 0;
}

// wait_for gives up the lock while it sleeps, so the consumer can pop. The bounded step lets the
// producer notice that its thread was told to stop, which signals nothing here.
void CBuffer::WaitWhileFullLocked(std::unique_lock<std::mutex>& lock, const CMyThread* producer) {
  while (m_blocking && !m_released && IsFullLocked() && (!producer || producer->IsRunning()))
    m_space.wait_for(lock, kFullWaitStep);
}

void CBuffer::WakeProducerLocked() {
  if (m_blocking && !IsFullLocked()) m_space.notify_all();
}

bool CBuffer::Overlaps(const std::uint8_t* a, const std::uint8_t* b, const std::vector<MediaPacket>* alsoKeep) const {
  const auto hit = [&](const MediaPacket& r) {
    if (r.size == 0 || !InRing(r.data, r.size)) return false;
    // Half-open ranges: a record at 100 to 200 does not collide with a request for 200 to 300.
    return r.data < b && a < r.data + r.size;
  };
  for (const MediaPacket& r : m_list)
    if (hit(r)) return true;
  if (alsoKeep)
    for (const MediaPacket& r : *alsoKeep)
      if (hit(r)) return true;
  return false;
}

std::uint8_t* CBuffer::Reserve(MediaPacket* cursor, std::int64_t n, const std::vector<MediaPacket>* alsoKeep) {
  std::lock_guard<std::mutex> lock(m_lock);
  std::uint8_t* const base = m_ring.get();
  if (!base) return nullptr;
  std::uint8_t* const end = base + m_ringSize;
  // A cursor that points outside the ring, such as one never set, starts afresh at the base.
  if (!InRing(cursor->data, cursor->size)) {
    cursor->data = base;
    cursor->size = 0;
  }
  const std::size_t begun = cursor->size;
  const std::size_t more = std::size_t(n > 0 ? n : -n);
  if (begun + more > m_ringSize) return nullptr;

  std::uint8_t* data = cursor->data;
  if (n > 0) {
    if (std::size_t(end - data) < begun + more) data = base;  // the begun bytes move to the base
    if (Overlaps(data, data + begun + more, alsoKeep)) return nullptr;
  } else {
    if (std::size_t(data - base) < more) {
      // Room below runs out: the begun bytes move up, below the ring's end.
      const std::size_t top = std::max<std::size_t>(begun, std::min<std::size_t>(m_maxPacket, m_ringSize - more));
      // With a 1000-byte ring, m_maxPacket 200, nothing begun and 50 bytes wanted, top is 200,
      // data becomes base + 800 and the caller gets base + 750. The mask rounds the offset down to
      // a multiple of 4.
      data = base + ((m_ringSize - top) & ~std::size_t(3));
    }
    if (Overlaps(data - more, data + begun, alsoKeep)) return nullptr;
  }
  // Done only after the overlap check, so a refusal leaves the begun bytes where they were. The
  // old and new places may overlap, hence memmove.
  if (data != cursor->data) {
    if (begun) std::memmove(data, cursor->data, begun);
    cursor->data = data;
  }
  return n > 0 ? data + begun : data - more;
}
