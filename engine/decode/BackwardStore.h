#pragma once
// Decoded pictures kept for backward play: while one group of pictures is
// decoded in stream order, the pictures decoded before it are shown latest
// first. Pictures are I420 copies in buffers that are reused through a free
// list.
//
// The store never holds more than its byte limit, pictures and the group's
// packets together. When a group's pictures do not all fit, a decode keeps
// the latest that fit and lets the earliest go; the store keeps the group's
// packets, and a decode again from the group's key picture brings the
// pictures let go (CBackwardDecoder drives this). So every picture is shown,
// and a group of which at least half fits costs less than two decodes.
// Video thread only.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/decode/PacketInfo.h"

class CBackwardStore {
 public:
  // At most this many bytes a channel: 46 pictures of 1280 x 720 with the
  // packets of a group, or 20 of 1920 x 1080.
  static constexpr std::size_t kDefaultLimit = 64u << 20;

  struct GroupPacket {
    const std::uint8_t* data;
    std::size_t size;
    PacketInfo info;
  };

  explicit CBackwardStore(std::size_t limitBytes = kDefaultLimit) : m_limit(limitBytes) {}

  // A new picture size: every buffer is freed; a group whose pictures of
  // the old size were let go is not decoded again.
  void SetPictureSize(int width, int height);
  // Start, seek, forward play: both lists go to the free list, the group is
  // forgotten.
  void Recycle();
  void FreeAll();

  // The group's first packet: the decode from here is its first one.
  void BeginGroup();
  // Between BeginGroup and the end of the group's last decode.
  bool InGroup() const { return m_inGroup; }
  // A copy of one of the group's packets, for a decode again; a group whose
  // packets pass the limit is not decoded again (its earliest pictures are
  // then not shown).
  void KeepPacket(const std::uint8_t* data, std::size_t size, const PacketInfo& info);
  std::size_t PacketCount() const { return m_packets.size(); }
  GroupPacket Packet(std::size_t i) const;

  // Whether the decode under way wants more pictures: a decode again wants
  // only the earliest pictures that were let go before.
  bool Wants() const { return m_index < m_wanted; }
  // A buffer for the next decoded picture of the group (from the free list,
  // a new one, or, at the limit, the earliest picture of this decode, which
  // is then let go); null when memory is short. Then Keep() it. Each call
  // counts a picture of the decode, kept or not.
  std::uint8_t* TakeBuffer();
  // Appends the taken buffer to the decode's pictures. Returns the picture's
  // stream time: `streamTime` on the group's first decode, on a decode again
  // the time the first decode gave it.
  std::int64_t Keep(std::int64_t streamTime);
  // The decode is over: its pictures are shown after those still waiting.
  // Returns how many of the group's earliest pictures were let go: a decode
  // again from the key picture brings them; 0 ends the group.
  std::size_t EndDecode();
  // Takes the latest waiting picture: false when none waits. `picture`
  // stays valid until the next TakeBuffer() or Next().
  bool Next(const std::uint8_t** picture, std::int64_t* streamTime);

  std::size_t BufferCount() const { return m_allocated; }
  std::size_t PictureBytes() const { return m_pictureBytes; }
  // Pictures and packets held now.
  std::size_t Bytes() const { return m_allocated * m_pictureBytes + m_packetBytes.capacity(); }
  std::size_t Waiting() const { return m_waiting.size(); }

 private:
  static constexpr std::size_t kAll = std::numeric_limits<std::size_t>::max();
  // One shown or taken, one kept: fewer and a decode could not move on.
  static constexpr std::size_t kFewestBuffers = 2;
  struct Picture {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::int64_t time = 0;  // whole, so a group across a wrap of the low bits keeps its times
    std::size_t index = 0;  // in the decode that gave it
  };
  struct PacketAt {
    std::size_t offset;
    std::size_t size;
    PacketInfo info;
  };
  void MoveToFree(std::vector<Picture>& list);
  void FreePictures();
  void ForgetGroup();
  // The group is not decoded again.
  void DropPackets();
  bool RoomForAnother() const;
  // Frees a free buffer, else the earliest picture of this decode.
  bool ReleaseOne();

  const std::size_t m_limit;
  std::size_t m_pictureBytes = 0;
  std::size_t m_allocated = 0;
  std::vector<Picture> m_free;
  std::vector<Picture> m_group;    // kept by the decode under way, in stream order
  std::vector<Picture> m_waiting;  // decoded before, shown from the back
  Picture m_taken;                 // between TakeBuffer and Keep
  Picture m_shown;                 // returned by Next, free again at the next TakeBuffer

  // The group being decoded.
  bool m_inGroup = false;
  bool m_firstDecode = true;
  bool m_again = true;                // its packets are all here: it can be decoded again
  std::size_t m_wanted = kAll;        // pictures the decode under way wants
  std::size_t m_index = 0;            // pictures the decode under way has given
  std::size_t m_letGo = 0;            // the earliest pictures of those, up to the last one let go at the limit
  std::vector<std::int64_t> m_times;  // each picture's stream time, from the first decode
  std::vector<std::uint8_t> m_packetBytes;
  std::vector<PacketAt> m_packets;
};
