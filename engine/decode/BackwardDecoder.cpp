#include "engine/decode/BackwardDecoder.h"

#include "engine/queues/MediaPacket.h"

namespace {
constexpr std::uint8_t kNalTypeMask = 0x1F;
constexpr std::uint8_t kNalNonIdrSlice = 1;

// A picture after the key picture: what a key packet follows when it opens
// the next group (an SEI is none: it goes with the parameter sets).
bool IsLaterPicture(const std::uint8_t* data, std::size_t size, std::int32_t type) {
  if (type == kPacketDecodeAlways) return true;
  return type == kPacketNonKey && size > 4 && (data[4] & kNalTypeMask) == kNalNonIdrSlice;
}
}  // namespace

void CBackwardDecoder::Feed(const std::uint8_t* data, std::size_t size, const PacketInfo& info) {
  if (info.type == kPacketKey && m_sliceSeen && m_store.InGroup()) EndGroup();
  if (!m_store.InGroup()) {
    m_store.BeginGroup();
    m_sliceSeen = false;
  }
  if (IsLaterPicture(data, size, info.type)) m_sliceSeen = true;
  m_store.KeepPacket(data, size, info);
  m_last = info;
  m_anyFed = true;
  Send(data, size, info);
}

void CBackwardDecoder::Send(const std::uint8_t* data, std::size_t size, const PacketInfo& info) {
  m_info[std::size_t(m_sent % kInfoRing)] = info;
  if (m_codec.Send(data, size, m_sent++)) Receive();
}

void CBackwardDecoder::Receive() {
  while (m_client.PlaysBackward() && m_codec.Receive()) {
    ++m_decoded;
    // A decode again gives pictures past the earliest it is for.
    if (!m_store.Wants()) continue;
    m_client.OnPicture(m_info[std::size_t(m_codec.FrameTag() % kInfoRing)]);
  }
}

// The codec gives what it still holds, and takes a key picture next.
void CBackwardDecoder::Drain() {
  if (m_codec.Send(nullptr, 0, 0)) Receive();
}

void CBackwardDecoder::EndGroup() {
  if (!m_store.InGroup()) return;
  Drain();
  while (m_store.EndDecode() > 0 && m_client.PlaysBackward()) DecodeAgain();
  // Left half done (a stop, a seek, a turn): nothing of it may mix with
  // the packets that come next.
  if (m_store.InGroup()) m_store.Recycle();
  m_sliceSeen = false;
}

void CBackwardDecoder::DecodeAgain() {
  m_codec.Flush();
  for (std::size_t i = 0; i < m_store.PacketCount() && m_store.Wants() && m_client.PlaysBackward(); ++i) {
    const CBackwardStore::GroupPacket p = m_store.Packet(i);
    Send(p.data, p.size, p.info);
  }
  if (m_store.Wants()) Drain();
  else m_codec.Flush();
}
