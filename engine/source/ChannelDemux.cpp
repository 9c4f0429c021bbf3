#include "engine/source/ChannelDemux.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "engine/run/EngineHost.h"
#include "engine/run/EngineMessageCodes.h"
#include "engine/export/RecordCtx.h"
#include "engine/source/SourceBoxCtx.h"
#include "engine/source/StreamRecord.h"
#include "engine/storage/CardLayout.h"
#include "engine/storage/HexField.h"
#include "engine/thread/MyThread.h"

namespace {
constexpr std::uint32_t kStreamBytes = std::uint32_t(card::kChunkStreamBytes);
// Forward the ring is reserved a whole chunk ahead, as the card lays chunks out.
constexpr std::int64_t kForwardReserve = card::kChunkSize;
// Bytes a header needs in view: the header and the first payload byte, in whole words.
constexpr std::ptrdiff_t kHeaderLookahead = 8;
constexpr auto kRetryStep = std::chrono::milliseconds(1);
constexpr auto kDrainStep = std::chrono::milliseconds(10);

bool SameDirection(double a, double b) { return (a < 0) == (b < 0); }
}  // namespace

void CChannelDemux::Setup(int channel, CEngineHost* host, CVBuffer2* video, CABuffer2* audio,
                          const CMyThread* producer, std::atomic<int>* audioGate) {
  m_channel = channel;
  m_host = host;
  m_video = video;
  m_audio = audio;
  m_producer = producer;
  m_gate = audioGate;
  m_cursor = MediaPacket{};
  m_sound = MediaPacket{};
  m_video->Flush(&m_cursor);
  m_audio->Flush(&m_sound);
  m_filled = m_scanned = 0;
  m_oversized = false;
  m_tailKnown = false;
  m_pastEnd = false;
  ForgetCollected();
  m_marks = GroupMarks{};
  m_cursorSpeed = host ? host->m_speed.load() : 1.0;
}

void CChannelDemux::Reset(double speed, bool dropWaiting) {
  if (!dropWaiting && SameDirection(speed, m_cursorSpeed)) QueueCollected();
  if (dropWaiting) {
    m_video->Trim();
    m_audio->Flush(&m_sound);
  } else {
    m_video->CloseGroup();
  }
  ForgetCollected();
  m_cursor.size = 0;
  m_cursor.type = kPacketNone;
  m_filled = m_scanned = 0;
  m_oversized = false;
  m_tailKnown = false;
  m_pastEnd = false;
  m_cursorSpeed = speed;
}

bool CChannelDemux::KeepGoing() const {
  return (!m_producer || m_producer->IsRunning()) && (!m_host || m_host->m_playing.load());
}

std::uint8_t* CChannelDemux::ReserveRetry(CBuffer* queue, MediaPacket* cursor, std::int64_t n,
                                          const std::vector<MediaPacket>* keep) {
  for (;;) {
    if (std::uint8_t* at = queue->Reserve(cursor, n, keep)) return at;
    // No room until the consumer lets go of older records.
    if (!m_producer || !KeepGoing() || queue->IsReleased()) return nullptr;
    std::this_thread::sleep_for(kRetryStep);
  }
}

void CChannelDemux::Stamp(const DemuxChunk& chunk) {
  m_cursor.param = chunk.frameRate;
  m_cursor.speed = chunk.speed;
  m_cursor.time = CardSeconds(chunk.time);
  m_cursor.aux = chunk.seq;
}

void CChannelDemux::WaitForNormalSpeed(const DemuxChunk& chunk) {
  // Back to normal speed: let the queue drain to about a second of pictures
  // so that sound and pictures meet again.
  while (KeepGoing() && m_video->Count() > chunk.frameRate) std::this_thread::sleep_for(kDrainStep);
  if (const CardSeconds t = m_host->m_counters[0].pictureTime.load(); t.Count() != 0) m_host->m_mediaClock.store(t);
}

bool CChannelDemux::Feed(const DemuxChunk& chunk, bool exporting, const MediaPacket* trailer) {
  if (!SameDirection(chunk.speed, m_cursorSpeed)) Reset(chunk.speed, true);
  if (!exporting && m_host) {
    if (chunk.speed != 1.0 && m_audio->Count() > 0) m_audio->Trim();
    if (chunk.speed == 1.0 && m_cursorSpeed != 1.0 && m_producer) WaitForNormalSpeed(chunk);
  }
  m_cursorSpeed = chunk.speed;
  if (trailer && !exporting) {
    MediaPacket copy = *trailer;  // the queue keeps a copy of the trailer's bytes
    m_video->Push(&copy, m_producer);
  }
  const bool backward = !exporting && chunk.speed < 0;
  const bool ok = backward ? CutBackward(chunk) : CutForward(chunk, exporting);
  return ok && KeepGoing();
}

bool CChannelDemux::CutForward(const DemuxChunk& chunk, bool exporting) {
  m_cursor.size = m_filled;
  std::uint8_t* at = ReserveRetry(m_video, &m_cursor, kForwardReserve, nullptr);
  if (!at) return false;
  std::memcpy(at, chunk.stream, kStreamBytes);
  m_filled = std::uint32_t(at - m_cursor.data) + kStreamBytes;
  Stamp(chunk);

  std::uint8_t* p = m_cursor.data + m_scanned;
  std::uint8_t* const end = m_cursor.data + m_filled;
  // The stop is looked at once a record, not at every word of the scan:
  // that check cost more than the scan itself.
  while (end - p >= kHeaderLookahead) {
    if (IsRecordHeader(p)) {
      if (!KeepGoing()) break;
      Complete(p, chunk, exporting);
      m_pastEnd = m_pastEnd || chunk.pastRangeEnd;
      m_cursor.type = RecordPacketType(p[3], p[4]);
      m_oversized = false;
    }
    p += kRecordHeaderBytes;
  }
  m_scanned = std::uint32_t(p - m_cursor.data);
  m_filled = std::uint32_t(end - m_cursor.data);
  if (m_scanned >= m_video->MaxPacketSize()) {
    // Longer than any packet: dropped with the rest of it, up to the next header.
    m_oversized = true;
    m_cursor.data = p;
    m_filled = std::uint32_t(end - p);
    m_scanned = 0;
  }
  return true;
}

void CChannelDemux::Complete(std::uint8_t* end, const DemuxChunk& chunk, bool exporting) {
  const std::uint32_t size = std::uint32_t(end - m_cursor.data);
  if (!m_oversized && size > 0) {
    if (m_cursor.type == kPacketPcm) {
      if (size > kRecordHeaderBytes)
        DeliverSound(m_cursor.data + kRecordHeaderBytes, size - kRecordHeaderBytes, chunk, exporting);
    } else if (m_cursor.type != kPacketNone) {
      MediaPacket record = m_cursor;
      record.size = size;
      Deliver(record, chunk, exporting);
    }
  }
  m_filled -= size;
  m_scanned = 0;
  m_cursor.data = end;
  m_cursor.size = 0;
}

void CChannelDemux::Mark(const MediaPacket& record) {
  constexpr std::int64_t kLongestPictureUs = 1000000;
  GroupMarks& m = m_marks;
  const std::uint8_t nal = record.size > 4 ? record.data[4] : 0;
  if (record.type == kPacketTime) {
    // Sixteen hexadecimal digits of microseconds after the header.
    const auto us = HexField(record.data, record.size, kRecordHeaderBytes, 16);
    if (!us) return;
    const std::int64_t t = std::int64_t(*us);
    if (m.timeUs >= 0 && t > m.timeUs && t - m.timeUs <= kLongestPictureUs) m.pictureUs = t - m.timeUs;
    m.timeUs = t;
  } else if (record.type == kPacketKey && nal == 0x67) {
    ++m.starts;
    m.startSeq = record.aux;
    m.startUs = m.timeUs;
    m.keyDone = m.headDone = false;
  } else if (record.type == kPacketKey && (nal & 0x1F) == 5) {
    m.keyDone = true;
  } else if (record.type == kPacketNonKey && m.keyDone) {
    m.headDone = true;
  }
}

void CChannelDemux::Deliver(const MediaPacket& record, const DemuxChunk& chunk, bool exporting) {
  Mark(record);
  if (record.type == kPacketKey) OpenGate();
  if (exporting) {
    CRecordCtx& writer = m_host->RecordCtx(m_channel);
    if (IsPicturePacket(record.type))
      writer.WriteFrame(RecordFrameHeader::Picture(record.size, chunk.frameRate, record.type == kPacketKey, chunk.time),
                        record.data, record.size, chunk.exportCode, m_pastEnd);
    else if (record.type == kPacketObd && !m_pastEnd)
      writer.WriteTelemetry(record);
    return;
  }
  MediaPacket copy = record;
  m_video->Push(&copy, m_producer);
}

bool CChannelDemux::OpenGate() {
  int closed = 0;
  return m_gate && m_gate->compare_exchange_strong(closed, 1);
}

void CChannelDemux::DeliverSound(const std::uint8_t* payload, std::uint32_t size, const DemuxChunk& chunk,
                                 bool exporting) {
  if (!m_host) return;
  const ChannelSwitches& sw = m_host->m_switches[std::size_t(m_channel)];
  if (exporting) {
    // Each channel's file gets its own channel's sound, up to the range's end.
    if (sw.exportAudio.load() && !m_pastEnd)
      m_host->RecordCtx(m_channel).WriteAudio(RecordFrameHeader::Sound(size, chunk.time), payload, size);
    return;
  }
  if (chunk.speed != 1.0 || !sw.audioOn.load()) return;
  m_host->CountAudioBytes(size);
  // The gate: closed by a seek, opened by the next key picture; the first
  // sound record after it opens is dropped too.
  int gate = m_gate ? m_gate->load() : CSourceBoxCtx::kAudioGateOpen;
  if (gate == 0) return;
  if (gate < 3) {
    m_gate->compare_exchange_strong(gate, gate + 1);
    if (gate + 1 < 3) return;
  }
  if (size > m_audio->MaxPacketSize()) return;
  m_sound.size = 0;
  std::uint8_t* at = m_audio->Reserve(&m_sound, std::int64_t(size));
  if (!at) return;  // no room: sound is dropped, never waited for
  std::memcpy(at, payload, size);
  m_sound.size = size;
  m_sound.type = kPacketPcm;
  m_sound.param = 0;
  m_sound.speed = chunk.speed;
  m_sound.time = CardSeconds(chunk.time);
  m_sound.aux = chunk.seq;
  m_audio->Push(&m_sound, m_producer);
}

bool CChannelDemux::CutBackward(const DemuxChunk& chunk) {
  m_cursor.size = m_filled;
  std::uint8_t* at = ReserveRetry(m_video, &m_cursor, -std::int64_t(kStreamBytes), &m_collected);
  if (!at) return false;
  std::memcpy(at, chunk.stream, kStreamBytes);
  Stamp(chunk);
  const std::uint32_t maxPacket = m_video->MaxPacketSize();

  // Records from the chunk's end towards its start; the last one runs on
  // into the begun bytes that follow the chunk in the ring.
  std::uint8_t* recordEnd = m_cursor.data + m_filled;
  for (std::ptrdiff_t off = std::ptrdiff_t(kStreamBytes) - kRecordHeaderBytes; off >= 0 && KeepGoing();
       off -= kRecordHeaderBytes) {
    std::uint8_t* p = at + off;
    if (!IsRecordHeader(p)) continue;
    const std::uint32_t size = std::uint32_t(recordEnd - p);
    std::int32_t type = size > std::uint32_t(kRecordHeaderBytes) ? RecordPacketType(p[3], p[4]) : kPacketNone;
    // No sound backward; nothing whose end lies in a chunk not read.
    if (type == kPacketPcm || m_oversized || !m_tailKnown || size > maxPacket) type = kPacketNone;
    m_oversized = false;
    m_tailKnown = true;
    if (type != kPacketNone) {
      MediaPacket record = m_cursor;
      record.data = p;
      record.size = size;
      record.type = type;
      Collect(record);
    }
    recordEnd = p;
  }
  // What precedes the chunk's first header belongs to a record begun earlier.
  m_tailKnown = true;
  m_cursor.data = at;
  m_filled = std::uint32_t(recordEnd - at);
  if (m_filled > maxPacket) {
    m_oversized = true;
    m_filled = 0;
  }
  return true;
}

void CChannelDemux::Collect(const MediaPacket& record) {
  // A picture before a group's key pictures belongs to the group before it
  // (an SEI is no picture: it goes with the parameter sets around it).
  const bool nonKeySlice = (record.type == kPacketNonKey && record.size > 4 && (record.data[4] & 0x1F) == 1) ||
                           record.type == kPacketDecodeAlways;
  if (m_groupKeySeen && nonKeySlice) QueueCollected();
  m_collected.insert(m_collected.begin(), record);
  m_collectedBytes += record.size;
  if (record.type == kPacketKey) m_groupKeySeen = true;
  // A group too large for half the ring cannot be played backward.
  if (m_collectedBytes > m_video->RingSize() / 2) ForgetCollected();
}

void CChannelDemux::QueueCollected() {
  if (m_groupKeySeen)
    for (const MediaPacket& r : m_collected) m_video->Requeue(r, m_producer);
  ForgetCollected();
}

void CChannelDemux::ForgetCollected() {
  m_collected.clear();
  m_collectedBytes = 0;
  m_groupKeySeen = false;
}

void CChannelDemux::FinishBackward() {
  QueueCollected();
  // The video thread shows each group while the one before it decodes: the
  // mark says that none comes before the last one queued.
  MediaPacket mark;
  mark.type = kPacketMark;
  mark.speed = m_cursorSpeed;
  mark.time = m_cursor.time;
  mark.aux = m_cursor.aux;
  m_video->Push(&mark, m_producer);
}
