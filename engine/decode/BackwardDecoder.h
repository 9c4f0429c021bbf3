#pragma once
// The decoding side of backward play for one channel. The source queues
// whole groups of pictures, latest group first, each in stream order; each
// group is decoded into the backward store while the pictures decoded
// before it are shown, one shown for each decoded. When a group's pictures
// did not all fit the store, the group is decoded again from its key
// picture, from the packets the store kept, for the earliest pictures, as
// often as it takes; the next group waits until then.
//
// Video thread only (the one that owns the codec and the store).

#include <cstddef>
#include <cstdint>

#include "engine/decode/BackwardStore.h"
#include "engine/decode/CodecCtx.h"
#include "engine/decode/PacketInfo.h"

class CBackwardDecoder {
 public:
  // The video thread's side.
  class Client {
   public:
    // The codec holds a picture of the group that the store wants: keep it
    // in the store (TakeBuffer, Keep) and show the latest waiting picture.
    virtual void OnPicture(const PacketInfo& info) = 0;
    // False once the run stops, seeks or turns forward: decoding ends there.
    virtual bool PlaysBackward() const = 0;

   protected:
    ~Client() = default;
  };

  CBackwardDecoder(CCodecCtx& codec, CBackwardStore& store, Client& client)
      : m_codec(codec), m_store(store), m_client(client) {}

  // One picture packet (key or not) of a backward run. A key packet after
  // the group's pictures opens the next group: the group before is then
  // completed (EndGroup) first.
  void Feed(const std::uint8_t* data, std::size_t size, const PacketInfo& info);
  // No packet of the group fed last follows (the start of the data, or
  // the next group's first packet): its last pictures are drained from the
  // codec and what the store let go is decoded again.
  void EndGroup();
  // The packet fed last; null before the first.
  const PacketInfo* Last() const { return m_anyFed ? &m_last : nullptr; }
  // Pictures the codec gave, decodes again included: the cost of the run.
  std::uint64_t DecodedPictures() const { return m_decoded; }

 private:
  static constexpr int kInfoRing = 64;
  void Send(const std::uint8_t* data, std::size_t size, const PacketInfo& info);
  void Receive();
  void Drain();
  void DecodeAgain();

  CCodecCtx& m_codec;
  CBackwardStore& m_store;
  Client& m_client;
  PacketInfo m_info[kInfoRing];
  std::int64_t m_sent = 0;    // the next packet's tag
  PacketInfo m_last;
  bool m_anyFed = false;
  bool m_sliceSeen = false;   // the group has a picture other than its key picture
  std::uint64_t m_decoded = 0;
};
