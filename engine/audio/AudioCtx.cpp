#include "engine/audio/AudioCtx.h"

#include <cstring>

#include "engine/run/EngineHost.h"
#include "engine/run/EngineMessageCodes.h"
#include "engine/queues/ABuffer2.h"

namespace {
constexpr int kStartDelayMs = 200;
constexpr int kNotifyTimeoutMs = 1000;
// How far (seconds) another channel's sound may stray from the media clock:
// older than this is dropped, newer waits.
constexpr std::int32_t kDropOlder = 2, kDropNewer = -5, kWaitNewer = -1;

std::string ThreadName(int channel) { return "tov-audio-" + std::to_string(channel); }
}  // namespace

CAudioCtx::CAudioCtx(CEngineHost* host, int channel)
    : CMyThread(ThreadName(channel)), m_host(host), m_channel(channel) {}

CAudioCtx::~CAudioCtx() {
  Stop(kWaitForever);
  m_sink.reset();
}

void CAudioCtx::SetSinkKind(AudioSinkKind kind) {
  if (kind != m_sinkKind) m_sink.reset();
  m_sinkKind = kind;
}

void CAudioCtx::SetVolume(int hundredthsDb) {
  m_volume = hundredthsDb < kSilentVolume ? audio::kVolumeSilent : hundredthsDb;
  if (m_sink) m_sink->SetVolume(m_volume);
}

bool CAudioCtx::Start(CABuffer2* queue) {
  m_queue = queue;
  if (!queue) return false;
  if (!m_host->m_switches[std::size_t(m_channel)].audioOn) return true;
  if (!m_sink) m_sink = OpenAudioSink(m_sinkKind);
  if (!m_sink) {
    queue->SetNoDrop(true);
    return true;
  }
  m_sink->SetVolume(m_volume);
  m_hold = false;
  queue->SetNoDrop(false);
  return CMyThread::Start();
}

bool CAudioCtx::Start() { return Start(m_host->AudioQueue(m_channel)); }

void CAudioCtx::Stop(int timeoutMs) {
  if (m_sink) m_sink->Wake();
  CMyThread::Stop(timeoutMs);
  if (IsBodyAlive()) return;
  if (m_sink) {
    m_sink->Stop();
    m_sink->SetPlayPosition(0);
  }
  m_decoder.Reset();
  m_packet = MediaPacket{};
  m_used = 0;
}

void CAudioCtx::Restart(bool* playing, std::size_t* writeOffset) {
  m_sink->Stop();
  // Silence in the whole buffer, so nothing old plays again.
  for (std::size_t at = 0; at < audio::kBufferBytes; at += audio::kSegmentBytes) {
    std::uint8_t* p = m_sink->Lock(at, audio::kSegmentBytes);
    if (!p) continue;
    std::memset(p, 0, audio::kSegmentBytes);
    m_sink->Unlock(at, audio::kSegmentBytes);
  }
  *writeOffset = 0;
  m_packet = MediaPacket{};
  m_used = 0;
  SleepWhileRunning(kStartDelayMs);
  m_sink->SetPlayPosition(0);
  *playing = false;
}

bool CAudioCtx::NextPacket() {
  m_decoder.ClearBitReader();
  m_used = 0;
  if (m_hold || !m_queue->Pop(&m_packet)) m_packet = MediaPacket{};
  // While a recording is armed, what plays also goes to the channel's export part.
  if (m_packet.type != kPacketNone) m_host->WriteExportAudio(m_channel, m_packet);
  return m_packet.type != kPacketNone;
}

void CAudioCtx::FillSegment(std::uint8_t* segment) {
  std::size_t at = 0;
  while (audio::kSegmentBytes - at > 1) {
    const bool usedUp = m_used >= m_packet.size && !m_decoder.HasPendingCodes();
    if (usedUp || m_packet.type == kPacketNone) NextPacket();
    if (m_packet.type != kPacketNone) {
      const std::int32_t d =
          std::int32_t(std::uint32_t(m_host->m_mediaClock.load().Count()) - std::uint32_t(m_packet.time.Count()));
      if (m_channel == kMasterChannel) {
        m_host->m_mediaClock = m_packet.time;
      } else if (d > kDropOlder || d < kDropNewer) {
        m_packet = MediaPacket{};
      } else if (d < kWaitNewer) {
        break;  // this packet waits for a later segment
      }
    }
    std::size_t room = audio::kSegmentBytes - at;
    const std::size_t left = m_packet.size > m_used ? m_packet.size - m_used : 0;
    // The fill is silence: repeating a byte of the last sample would play a
    // steady offset.
    const std::size_t consumed = DecodeAudio(segment + at, &room, m_packet.data ? m_packet.data + m_used : nullptr,
                                             left, m_packet.type, m_decoder, 0);
    m_used += consumed;
    at += room;
    // A tail too short for a code: the packet is done.
    if (room == 0 && consumed == 0) m_packet = MediaPacket{};
  }
  // What a waiting packet left unwritten plays as silence, not as the sound
  // that buffer place held a loop ago.
  std::memset(segment + at, 0, audio::kSegmentBytes - at);
}

void CAudioCtx::KeepAhead(std::size_t* writeOffset) {
  std::size_t play = 0, write = 0;
  m_sink->GetPositions(&play, &write);
  std::size_t w = *writeOffset;
  if (w <= audio::kSegmentBytes) w += audio::kBufferBytes;
  if (w < play && w < write) *writeOffset = (*writeOffset + audio::kSegmentBytes) % audio::kBufferBytes;
}

int CAudioCtx::Run() {
  SleepWhileRunning(kStartDelayMs);
  m_sink->SetPlayPosition(0);
  std::size_t writeOffset = 0;
  bool playing = false;
  m_packet = MediaPacket{};
  m_used = 0;
  while (IsRunning()) {
    if (m_recreate.exchange(false)) Restart(&playing, &writeOffset);
    std::uint8_t* segment = m_sink->Lock(writeOffset, audio::kSegmentBytes);
    if (!segment) {
      SleepWhileRunning(10);
      continue;
    }
    FillSegment(segment);
    m_sink->Unlock(writeOffset, audio::kSegmentBytes);
    KeepAhead(&writeOffset);
    writeOffset = (writeOffset + audio::kSegmentBytes) % audio::kBufferBytes;
    if (!playing) playing = m_sink->Play();
    else m_sink->WaitNotify(kNotifyTimeoutMs);
  }
  return 0;
}
