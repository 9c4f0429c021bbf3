#pragma once
// What the source should queue for a channel of a stream fixture: which
// records, with which packet type, cut in which of the channel's chunks.

#include <cstdint>
#include <map>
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

// How the video queue takes the first records of a stretch of chunks.
enum class StreamStart {
  AfterFlush,  // a new run or a seek: nothing before the first key picture
  AfterJump,   // a gap in the chunks: pictures wait for a key picture, other records pass
  Export,      // no queue: every record goes to the export writer
};

// Forward over the channel's chunks [first, last]: a record goes out when
// the next header is seen in one of them.
inline std::vector<ExpectedPacket> ForwardVideo(const FixtureChannel& ch, std::size_t first,
                                               std::size_t last = std::size_t(-1),
                                               StreamStart start = StreamStart::AfterFlush) {
  std::vector<ExpectedPacket> out;
  bool keySeen = start == StreamStart::Export;
  for (const FixtureRecord& r : ch.records) {
    const std::size_t seen = ChunkSeeing(r.offset + r.size);
    if (ChunkHolding(r.offset) < first || seen > last || r.kind == kFixturePcm) continue;
    keySeen = keySeen || r.IsKey();
    const bool passes = keySeen || (start == StreamStart::AfterJump && r.kind != kFixtureNal);
    if (passes) out.push_back({PacketTypeOf(r), &r, seen});
  }
  return out;
}

inline std::vector<ExpectedPacket> ForwardSound(const FixtureChannel& ch, std::size_t first,
                                               std::size_t last = std::size_t(-1)) {
  std::vector<ExpectedPacket> out;
  for (const FixtureRecord& r : ch.records) {
    const std::size_t seen = ChunkSeeing(r.offset + r.size);
    if (ChunkHolding(r.offset) >= first && seen <= last && r.kind == kFixturePcm)
      out.push_back({kPacketPcm, &r, seen});
  }
  return out;
}

// Sound after a seek, which closes the audio gate: walking the card's chunks
// from `firstSeq`, the first key picture of any channel opens it, the next
// sound record of any channel is still dropped, the following ones pass.
inline std::vector<std::vector<ExpectedPacket>> SoundAfterSeek(const StreamFixture& f, std::uint32_t firstSeq) {
  std::map<std::uint32_t, std::pair<const FixtureChannel*, std::size_t>> bySeq;
  for (const FixtureChannel& ch : f.channels)
    for (std::size_t k = 0; k < ch.chunks.size(); ++k) bySeq[f.Chunk(ch.chunks[k]).seq] = {&ch, k};
  std::map<const FixtureChannel*, std::size_t> firstChunk;
  std::vector<std::vector<ExpectedPacket>> out(8);
  int gate = 0;
  for (auto it = bySeq.lower_bound(firstSeq); it != bySeq.end(); ++it) {
    const auto [ch, k] = it->second;
    const std::size_t first = firstChunk.emplace(ch, k).first->second;
    for (const FixtureRecord& r : ch->records) {
      if (ChunkHolding(r.offset) < first || ChunkSeeing(r.offset + r.size) != k) continue;
      if (r.IsKey() && gate == 0) gate = 1;
      if (r.kind != kFixturePcm || gate == 0) continue;
      if (gate < 3 && ++gate < 3) continue;
      out[std::size_t(ch->channel)].push_back({kPacketPcm, &r, k});
    }
  }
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
