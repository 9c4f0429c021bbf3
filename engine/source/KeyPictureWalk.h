#pragma once
// Fast forward play shows key pictures only, yet every group's start still
// counts: the video thread numbers the groups and shows one in (speed / 4)
// of them. What a channel's video thread needs of a group is its head: the
// time record and parameter sets before its key picture, the key picture
// and the start of the picture after it (so the group is counted). This
// tells which chunks between the heads the walk can pass over unread.
//
// Each channel's groups already seen tell where its next head lies (about
// as many chunks and microseconds on as the last group took); the walk
// lands a margin before the earliest of them, and the chunks it lands on
// tell, before anything of them is used, whether it came too late for a
// channel (its first picture there is already past that group's start): then
// the margin grows and the walk lands again, earlier. While any channel's
// head is incomplete, or its next one cannot be told, nothing is passed over.
//
// Source thread only.

#include <array>
#include <cstdint>

#include "engine/source/ChannelDemux.h"

class CKeyPictureWalk {
 public:
  static constexpr int kChannels = 8;

  // The stream was left (a seek, a turn, another file): nothing is known ahead.
  void Forget();
  // A chunk of `channel` was used; `marks` are its cutter's after it.
  void Saw(int channel, std::int64_t seq, const GroupMarks& marks);
  // The first chunk from `seq` on that is worth reading: `seq` itself
  // unless every channel has its head whole and its next one predicted.
  // A walk that passes on from there has read its heads since the last landing.
  std::int64_t NextToRead(std::int64_t seq);
  // Whether the `count` chunks from sequence `firstSeq` (as stored, card
  // `cardId`) reach every predicted channel before its next group starts.
  // When one is reached too late its margin grows, so NextToRead lands
  // earlier; false then.
  bool LandsInTime(const std::uint8_t* chunks, int count, std::int64_t firstSeq, std::uint32_t cardId);
  // Chunks to read at a landing: as many as the last landing's heads took,
  // else two of each channel's.
  int LandingChunks(std::int64_t seq) const;
  // Chunks to read in one request when the heads take longer: one of each
  // channel's, so little is read past a head's end.
  int HeadRunChunks(std::int64_t seq) const;

 private:
  struct Channel {
    bool synced = false;          // its cutter's count of starts is taken
    std::uint64_t starts = 0;     // the cutter's count of group starts
    std::int64_t lastSeq = -1;    // its newest chunk used
    std::int64_t stride = 0;      // chunks between two of its chunks
    std::int64_t startSeq = -1;   // its newest group start (a chunk)
    std::int64_t startUs = -1;    // ... and its stream time
    std::int64_t spanSeq = 0;     // chunks a group takes (0 unknown)
    std::int64_t spanUs = 0;      // microseconds a group takes
    std::int64_t pictureUs = 0;   // microseconds a picture takes (0 unknown)
    std::int64_t margin = 0;      // chunks the walk lands before a predicted start
    bool headDone = false;        // the newest group's head is whole
  };
  // A channel the walk waits for: it has chunks not long ago.
  static bool Live(const Channel& ch, std::int64_t seq);
  static bool Predicted(const Channel& ch) { return ch.spanSeq > 0 && ch.spanUs > 0 && ch.startUs >= 0; }
  void NewStart(Channel* ch, std::int64_t seq, std::int64_t us);
  std::int64_t WidestStride(std::int64_t seq) const;

  std::array<Channel, kChannels> m_channels{};
  std::int64_t m_landedAt = -1;   // the last landing, until the walk passes on
  std::int64_t m_headChunks = 0;  // chunks from a landing to the heads' end (0 unknown)
};
