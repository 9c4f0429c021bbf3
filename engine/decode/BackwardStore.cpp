/*
 * Moves each picture buffer from the free list to taken, to the decode's group, to the waiting
 * list, to shown and back to free. TakeBuffer and Keep add one decoded picture, EndDecode hands
 * the group over to the waiting list, and Next empties that from the back. m_allocated counts the
 * buffers in all these places, so code that makes or frees one must change it too.
 */
#include "engine/decode/BackwardStore.h"

#include <algorithm>
#include <new>

#include "engine/decode/CodecCtx.h"

void CBackwardStore::SetPictureSize(int width, int height) {
  FreePictures();
  m_pictureBytes = width > 0 && height > 0 ? I420Bytes(width, height) : 0;
  // Pictures this decode let go would come back at the new size.
  if (m_index > 0) DropPackets();
}

void CBackwardStore::MoveToFree(std::vector<Picture>& list) {
  for (Picture& p : list) m_free.push_back(std::move(p));
  list.clear();
}

// The picture lists stay as they are, since BeginGroup and EndDecode call this while pictures may
// still wait to be shown.
void CBackwardStore::ForgetGroup() {
  m_inGroup = false;
  m_firstDecode = true;
  m_again = true;
  m_wanted = kAll;
  m_index = m_letGo = 0;
  m_times.clear();
  m_packetBytes.clear();
  m_packets.clear();
}

void CBackwardStore::Recycle() {
  MoveToFree(m_group);
  MoveToFree(m_waiting);
  if (m_shown.bytes) m_free.push_back(std::move(m_shown));
  ForgetGroup();
}

void CBackwardStore::FreePictures() {
  m_free.clear();
  m_group.clear();
  m_waiting.clear();
  m_taken = Picture{};
  m_shown = Picture{};
  m_allocated = 0;
}

void CBackwardStore::FreeAll() {
  FreePictures();
  ForgetGroup();
  m_packetBytes = {};
  m_packets = {};
}

void CBackwardStore::DropPackets() {
  m_again = false;
  m_packetBytes = {};
  m_packets = {};
}

void CBackwardStore::BeginGroup() {
  ForgetGroup();
  m_inGroup = true;
}

void CBackwardStore::KeepPacket(const std::uint8_t* data, std::size_t size, const PacketInfo& info) {
  if (!m_again || !data || size == 0) return;
  const std::size_t needed = m_packetBytes.size() + size;
  // Room for two pictures is set aside, and min keeps the unsigned subtraction from wrapping: a
  // limit of 100 with pictures of 60 leaves packets none.
  const std::size_t packetRoom = m_limit - std::min(m_limit, kFewestBuffers * m_pictureBytes);
  if (needed > packetRoom) return DropPackets();
  // Bytes() counts capacity, so growth doubles by hand up to packetRoom; the vector's own growth
  // could pass it.
  if (needed > m_packetBytes.capacity())
    m_packetBytes.reserve(std::max(needed, std::min(packetRoom, 2 * m_packetBytes.capacity())));
  m_packets.push_back({m_packetBytes.size(), size, info});
  m_packetBytes.insert(m_packetBytes.end(), data, data + size);
  // The packets take the room of free buffers first, then of this decode's
  // earliest pictures, which a decode again brings back.
  while (Bytes() > m_limit && m_allocated > kFewestBuffers && ReleaseOne()) {
  }
}

bool CBackwardStore::ReleaseOne() {
  if (!m_free.empty()) {
    m_free.pop_back();
  } else if (!m_group.empty()) {
    // Indexes start at 0: letting go index 4 means the first five pictures are wanted again.
    m_letGo = m_group.front().index + 1;
    m_group.erase(m_group.begin());
  } else {
    return false;
  }
  --m_allocated;
  return true;
}

CBackwardStore::GroupPacket CBackwardStore::Packet(std::size_t i) const {
  const PacketAt& p = m_packets[i];
  return {m_packetBytes.data() + p.offset, p.size, p.info};
}

bool CBackwardStore::RoomForAnother() const {
  return m_allocated < kFewestBuffers || (m_allocated + 1) * m_pictureBytes + m_packetBytes.capacity() <= m_limit;
}

std::uint8_t* CBackwardStore::TakeBuffer() {
  if (m_pictureBytes == 0) return nullptr;
  // Counted before a buffer is found, so a picture that gets none still uses up its index.
  ++m_index;
  if (m_shown.bytes) m_free.push_back(std::move(m_shown));
  if (m_taken.bytes) return m_taken.bytes.get();
  if (!m_free.empty()) {
    m_taken = std::move(m_free.back());
    m_free.pop_back();
  } else if (RoomForAnother()) {
    m_taken.bytes.reset(new (std::nothrow) std::uint8_t[m_pictureBytes]);
    if (!m_taken.bytes) return nullptr;
    ++m_allocated;
  } else if (!m_group.empty()) {
    // At the limit: the earliest picture of this decode, which a decode
    // again brings back.
    m_taken = std::move(m_group.front());
    m_group.erase(m_group.begin());
    m_letGo = m_taken.index + 1;
  } else {
    // Every buffer waits to be shown: the caller shows one before it
    // takes the next.
    return nullptr;
  }
  return m_taken.bytes.get();
}

std::int64_t CBackwardStore::Keep(std::int64_t streamTime) {
  if (!m_taken.bytes || m_index == 0) return streamTime;
  const std::size_t at = m_index - 1;
  if (m_firstDecode) {
    if (m_times.size() <= at) m_times.resize(at + 1, 0);
    m_times[at] = streamTime;
  } else if (at < m_times.size()) {
    streamTime = m_times[at];
  }
  m_taken.time = streamTime;
  m_taken.index = at;
  m_group.push_back(std::move(m_taken));
  m_taken = Picture{};
  return streamTime;
}

std::size_t CBackwardStore::EndDecode() {
  // Next takes from the back, so pictures already waiting go behind this decode's: 2 to 5 decoded
  // while 6 to 9 wait become 2 to 9, shown from 9 down.
  for (Picture& p : m_waiting) m_group.push_back(std::move(p));
  m_waiting.clear();
  m_waiting.swap(m_group);
  const std::size_t letGo = m_inGroup && m_again && !m_packets.empty() ? m_letGo : 0;
  if (letGo == 0) {
    ForgetGroup();
    return 0;
  }
  m_firstDecode = false;
  // The decode again counts from 0 at the key picture, so Wants() turns false once this many were
  // taken.
  m_wanted = letGo;
  m_index = m_letGo = 0;
  return letGo;
}

bool CBackwardStore::Next(const std::uint8_t** picture, std::int64_t* streamTime) {
  // With none waiting, the outputs are not written and the shown picture keeps its buffer.
  if (m_waiting.empty()) return false;
  if (m_shown.bytes) m_free.push_back(std::move(m_shown));
  m_shown = std::move(m_waiting.back());
  m_waiting.pop_back();
  *picture = m_shown.bytes.get();
  *streamTime = m_shown.time;
  return true;
}
