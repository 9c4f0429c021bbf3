#pragma once
// What the source should queue for a channel of a stream fixture: which
// records, with which packet type, cut in which of the channel's chunks.

#include <cstdint>
#include <vector>

#include "engine/queues/MediaPacket.h"
#include "engine/storage/CardLayout.h"
#include "tools/fixture/StreamFixture.h"

struct ExpectedPacket {
  std::int32_t type = 0;
  const FixtureRecord* record = nullptr;
  std::size_t chunk = 0;  // the channel's chunk whose time and sequence the packet carries
};

inline std::int32_t PacketTypeOf(const FixtureRecord& r) {
  switch (r.kind) {
    case kFixtureNal:
      return r.IsKey() ? kPacketKey : kPacketNonKey;
    case kFixturePcm:
      return kPacketPcm;
    case kFixtureTime:
      return kPacketTime;
    case kFixtureObd:
      return kPacketObd;
    default:
      return kPacketNone;
  }
}

// The channel's chunk in which the source sees a header: the header and the
// byte after it must be in view, in whole words.
inline std::size_t ChunkSeeing(std::int64_t headerOffset) {
  return std::size_t((headerOffset + 7) / card::kChunkStreamBytes);
}

inline std::size_t ChunkHolding(std::int64_t offset) { return std::size_t(offset / card::kChunkStreamBytes); }

// Forward from the channel's chunk `first`: a record goes out when the next
// header is seen; pictures and records wait for the first key picture.
inline std::vector<ExpectedPacket> ForwardVideo(const FixtureChannel& ch, std::size_t first) {
  std::vector<ExpectedPacket> out;
  bool keySeen = false;
  for (const FixtureRecord& r : ch.records) {
    if (ChunkHolding(r.offset) < first || r.kind == kFixturePcm) continue;
    keySeen = keySeen || r.IsKey();
    if (keySeen) out.push_back({PacketTypeOf(r), &r, ChunkSeeing(r.offset + r.size)});
  }
  return out;
}

inline std::vector<ExpectedPacket> ForwardSound(const FixtureChannel& ch, std::size_t first) {
  std::vector<ExpectedPacket> out;
  for (const FixtureRecord& r : ch.records)
    if (ChunkHolding(r.offset) >= first && r.kind == kFixturePcm)
      out.push_back({kPacketPcm, &r, ChunkSeeing(r.offset + r.size)});
  return out;
}

// Backward: whole groups of pictures, latest first, each in stream order;
// a group runs from after the last non-key slice before its key pictures.
// Each record carries the chunk its header lies in.
inline std::vector<ExpectedPacket> BackwardVideo(const FixtureChannel& ch) {
  std::vector<std::vector<ExpectedPacket>> groups(1);
  bool keySeen = false;
  for (const FixtureRecord& r : ch.records) {
    if (r.kind == kFixturePcm) continue;
    if (r.IsKey() && keySeen && !groups.back().empty()) {
      // The records since the last non-key slice open the new group.
      auto& last = groups.back();
      std::size_t split = last.size();
      while (split > 0 && !last[split - 1].record->IsNonKeySlice()) --split;
      if (split > 0) {
        groups.emplace_back(last.begin() + std::ptrdiff_t(split), last.end());
        groups[groups.size() - 2].resize(split);
      }
    }
    keySeen = keySeen || r.IsKey();
    groups.back().push_back({PacketTypeOf(r), &r, ChunkHolding(r.offset)});
  }
  std::vector<ExpectedPacket> out;
  for (auto g = groups.rbegin(); g != groups.rend(); ++g) out.insert(out.end(), g->begin(), g->end());
  return out;
}
