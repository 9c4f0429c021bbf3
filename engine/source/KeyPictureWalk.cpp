#include "engine/source/KeyPictureWalk.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/source/StreamRecord.h"
#include "engine/storage/CardLayout.h"
#include "engine/storage/CardRecords.h"
#include "engine/storage/HexField.h"

namespace {
// A hop over fewer chunks costs more (a request of its own) than reading through.
constexpr std::int64_t kShortestHop = 4;
// A channel without a chunk in this many of its groups has stopped.
constexpr std::int64_t kQuietGroups = 3;
// ... or, while its groups are not known, in this many chunks.
constexpr std::int64_t kQuietChunks = std::int64_t(card::kChunksPerBlock);
constexpr int kFewestLandingChunks = 8;
constexpr int kFewestRunChunks = 4;
constexpr int kMostLandingChunks = 64;
constexpr std::size_t kTimeRecordBytes = kRecordHeaderBytes + 16;

// The stream time of the first whole time record in channel `channel`'s
// chunks among `count` from `firstSeq`; -1 when there is none.
std::int64_t FirstTimeOf(int channel, const std::uint8_t* chunks, int count, std::int64_t firstSeq,
                         std::uint32_t cardId) {
  constexpr std::size_t kStream = std::size_t(card::kChunkStreamBytes);
  for (int i = 0; i < count; ++i) {
    const std::uint8_t* chunk = chunks + std::size_t(i) * std::size_t(card::kChunkSize);
    ChunkTrailer trailer;
    std::memcpy(&trailer, chunk + kStream, sizeof trailer);
    if (!IsValidChunkTrailer(trailer, cardId)) continue;
    SwapChunkTrailer(&trailer);
    if (trailer.chunkSeq != firstSeq + i || trailer.channel != channel || trailer.noPicture) continue;
    for (std::size_t off = 0; off + kTimeRecordBytes <= kStream; off += kRecordHeaderBytes) {
      const std::uint8_t* p = chunk + off;
      if (!IsRecordHeader(p) || p[3] != kRecordTime) continue;
      if (const auto us = HexField(p, kStream - off, kRecordHeaderBytes, 16)) return std::int64_t(*us);
    }
  }
  return -1;
}
}  // namespace

void CKeyPictureWalk::Forget() {
  m_channels.fill(Channel{});
  m_landedAt = -1;
  m_headChunks = 0;
}

void CKeyPictureWalk::Saw(int channel, std::int64_t seq, const GroupMarks& marks) {
  if (channel < 0 || channel >= kChannels) return;
  Channel& ch = m_channels[std::size_t(channel)];
  const std::int64_t step = seq - ch.lastSeq;
  // Steps over chunks passed by are no stride.
  if (ch.lastSeq >= 0 && step > 0 && (ch.stride == 0 || step < 2 * ch.stride)) ch.stride = step;
  ch.lastSeq = seq;
  if (marks.pictureUs > 0) ch.pictureUs = marks.pictureUs;
  if (!ch.synced) {
    // A group begun before is not known whole: the next one is the first.
    ch.synced = true;
    ch.starts = marks.starts;
    return;
  }
  if (marks.starts != ch.starts) {
    ch.starts = marks.starts;
    NewStart(&ch, marks.startSeq, marks.startUs);
  }
  ch.headDone = marks.headDone && ch.startSeq >= 0;
}

void CKeyPictureWalk::NewStart(Channel* ch, std::int64_t seq, std::int64_t us) {
  if (ch->startSeq >= 0 && ch->startUs >= 0 && us > ch->startUs && seq > ch->startSeq) {
    const std::int64_t dUs = us - ch->startUs, dSeq = seq - ch->startSeq;
    // A step of several groups (a pause in the recording, a start not cut)
    // tells nothing of one group's length.
    const std::int64_t groups = ch->spanUs > 0 ? (dUs + ch->spanUs / 2) / ch->spanUs : 1;
    if (groups <= 1) {
      ch->spanUs = dUs;
      ch->spanSeq = dSeq;
    }
    if (ch->margin == 0 && ch->spanSeq > 0) ch->margin = std::max(ch->stride, ch->spanSeq / 8);
  } else {
    ch->spanUs = ch->spanSeq = 0;  // time went back: nothing to go by
    ch->margin = 0;
  }
  ch->startSeq = seq;
  ch->startUs = us;
}

bool CKeyPictureWalk::Live(const Channel& ch, std::int64_t seq) {
  if (ch.lastSeq < 0) return false;
  const std::int64_t quiet = ch.spanSeq > 0 ? kQuietGroups * ch.spanSeq : kQuietChunks;
  return seq - ch.lastSeq <= quiet;
}

std::int64_t CKeyPictureWalk::NextToRead(std::int64_t seq) {
  std::int64_t next = std::numeric_limits<std::int64_t>::max();
  for (const Channel& ch : m_channels) {
    if (!Live(ch, seq)) continue;
    if (!ch.headDone || !Predicted(ch)) return seq;
    next = std::min(next, ch.startSeq + ch.spanSeq - ch.margin);
  }
  if (next == std::numeric_limits<std::int64_t>::max() || next - seq < kShortestHop) return seq;
  if (m_landedAt >= 0 && seq > m_landedAt) m_headChunks = seq - m_landedAt;
  m_landedAt = -1;
  return next;
}

std::int64_t CKeyPictureWalk::WidestStride(std::int64_t seq) const {
  std::int64_t widest = 0;
  for (const Channel& ch : m_channels)
    if (Live(ch, seq)) widest = std::max(widest, ch.stride);
  return widest;
}

int CKeyPictureWalk::LandingChunks(std::int64_t seq) const {
  const std::int64_t n = m_headChunks > 0 ? m_headChunks : 2 * WidestStride(seq);
  return int(std::clamp<std::int64_t>(n, kFewestLandingChunks, kMostLandingChunks));
}

int CKeyPictureWalk::HeadRunChunks(std::int64_t seq) const {
  return int(std::clamp<std::int64_t>(WidestStride(seq), kFewestRunChunks, kMostLandingChunks));
}

bool CKeyPictureWalk::LandsInTime(const std::uint8_t* chunks, int count, std::int64_t firstSeq,
                                  std::uint32_t cardId) {
  bool inTime = true;
  for (int c = 0; c < kChannels; ++c) {
    Channel& ch = m_channels[std::size_t(c)];
    if (!Live(ch, firstSeq) || !Predicted(ch)) continue;
    // The channel's chunk before the one its group starts in holds the
    // records just before (a start never lies much closer than that).
    const std::int64_t floor = std::max<std::int64_t>(ch.stride, 1);
    const std::int64_t cap = std::max(floor, ch.spanSeq * 3 / 4);
    const std::int64_t startUs = ch.startUs + ch.spanUs;
    const std::int64_t t = FirstTimeOf(c, chunks, count, firstSeq, cardId);
    // At least half a picture before the group's start: the records just
    // before its key picture (the vehicle data) are then read whole too.
    if (t >= 0 && t + ch.pictureUs / 2 < startUs) {
      ch.margin = std::max(floor, ch.margin - ch.margin / 8);
      continue;
    }
    ch.margin = std::min(cap, std::max(2 * ch.margin, ch.margin + floor));
    inTime = false;
  }
  if (inTime) m_landedAt = firstSeq;
  return inTime;
}
