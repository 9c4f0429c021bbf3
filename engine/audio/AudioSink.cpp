/*
 * Moves a looping play cursor through the sound buffer and wakes the audio thread as the cursor
 * passes segment middles. A writer calls Lock, fills the staging area and calls Unlock, which
 * copies it into m_buffer under m_lock. The consuming side goes through Consume, which reads at
 * m_play, wraps at the end and sets the flag that WaitNotify sleeps on. The null sink has no
 * thread of its own: its cursor catches up with the clock when a call such as Lock, GetPositions
 * or WaitNotify runs Advance.
 */
#include "engine/audio/AudioSink.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "engine/audio/QtAudioSink.h"

namespace {
std::int64_t NowUs() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}
// How far ahead of the play cursor a device has already taken bytes.
constexpr std::size_t kWriteLead = 160;  // 10 ms
}  // namespace

// Amplitude falls tenfold for every 20 dB, which is 2000 hundredths: -600 gives 10^-0.3, about
// 0.5. Positive volumes are held at 1, so this never amplifies.
double VolumeGain(int hundredthsDb) {
  if (hundredthsDb <= audio::kVolumeSilent) return 0;
  if (hundredthsDb >= 0) return 1;
  return std::pow(10.0, hundredthsDb / 2000.0);
}

bool CAudioSink::Play() {
  m_playing = true;
  return true;
}

void CAudioSink::Stop() { m_playing = false; }

void CAudioSink::SetVolume(int hundredthsDb) { m_volume = hundredthsDb; }

// The stage is not loaded from m_buffer, so the caller must fill every byte it will unlock. The
// pointer lasts until the next Lock, whose resize may move the storage.
std::uint8_t* CAudioSink::Lock(std::size_t offset, std::size_t bytes) {
  Advance();
  // Subtracting instead of adding offset and bytes keeps a huge size from wrapping round the
  // check. Offset 190,464 with 6,144 bytes just fits.
  if (offset > audio::kBufferBytes || bytes > audio::kBufferBytes - offset) return nullptr;
  m_stage.resize(bytes);
  m_stageOffset = offset;
  return m_stage.data();
}

void CAudioSink::Unlock(std::size_t offset, std::size_t bytes) {
  // Only the region last locked is accepted, so the bounds checked in Lock also cover this copy; a
  // smaller `bytes` commits just the front.
  if (offset != m_stageOffset || bytes > m_stage.size()) return;
  std::lock_guard lock(m_lock);
  std::memcpy(m_buffer.data() + offset, m_stage.data(), bytes);
}

void CAudioSink::SetPlayPosition(std::size_t offset) {
  std::lock_guard lock(m_lock);
  m_play = offset % audio::kBufferBytes;
}

void CAudioSink::GetPositions(std::size_t* play, std::size_t* write) {
  Advance();
  std::lock_guard lock(m_lock);
  *play = m_play;
  *write = (m_play + kWriteLead) % audio::kBufferBytes;
}

bool CAudioSink::WaitNotify(int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // Advance takes m_lock itself, and the mutex is not recursive, so it has to run before the
    // lock below.
    Advance();
    std::unique_lock lock(m_lock);
    // The flag stays set until a wait takes it, so a notification raised before the call is not
    // lost, while several raised in between count as one.
    if (m_notified) {
      m_notified = false;
      return true;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    // Wake at least every 5 ms so a clock-driven sink sees its cursor move.
    m_notifyCond.wait_until(lock, std::min(deadline, now + std::chrono::milliseconds(5)));
  }
}

void CAudioSink::Wake() {
  {
    // Setting the flag under the lock keeps a waiter from missing it between its test and its
    // sleep.
    std::lock_guard lock(m_lock);
    m_notified = true;
  }
  m_notifyCond.notify_all();
}

// The caller must hold m_lock. Each pass stops at the end of the buffer, so a request that wraps
// is handled in two or more pieces.
void CAudioSink::Consume(std::size_t bytes, std::uint8_t* out, bool applyVolume) {
  const double gain = applyVolume ? VolumeGain(m_volume) : 1.0;
  bool notify = false;
  while (bytes > 0) {
    const std::size_t n = std::min(bytes, audio::kBufferBytes - m_play);
    if (out) {
      const std::uint8_t* src = m_buffer.data() + m_play;
      if (gain == 1.0) {
        std::memcpy(out, src, n);
      } else {
        for (std::size_t i = 0; i + 1 < n; i += 2) {
          std::int16_t s;
          std::memcpy(&s, src + i, 2);
          s = std::int16_t(std::clamp(std::lround(s * gain), -32768L, 32767L));
          std::memcpy(out + i, &s, 2);
        }
        // Half a sample cannot be scaled, so an odd last byte becomes zero.
        if (n % 2) out[n - 1] = 0;
      }
      out += n;
    }
    // A segment's middle lies in (m_play, m_play + n].
    const std::size_t half = audio::kSegmentBytes / 2;
    // Adding half a segment before dividing counts the middles up to a position. From 3,000 over
    // 100 bytes the count goes from 6,072 / 6,144 = 0 to 6,172 / 6,144 = 1, which notifies;
    // starting at exactly 3,072 does not count that middle again.
    const std::size_t before = (m_play + audio::kSegmentBytes - half) / audio::kSegmentBytes;
    const std::size_t after = (m_play + n + audio::kSegmentBytes - half) / audio::kSegmentBytes;
    notify = notify || after > before;
    m_play = (m_play + n) % audio::kBufferBytes;
    bytes -= n;
  }
  if (notify) {
    m_notified = true;
    m_notifyCond.notify_all();
  }
}

bool CNullAudioSink::Play() {
  std::lock_guard lock(m_lock);
  // A repeated Play must not restart the clock, or bytes already consumed would fall due again.
  if (!m_playing) {
    m_startUs = NowUs();
    m_consumedTotal = 0;
  }
  m_playing = true;
  return true;
}

void CNullAudioSink::Stop() {
  // Consumes what fell due up to now; once m_playing is false, Advance does nothing.
  Advance();
  m_playing = false;
}

void CNullAudioSink::SetCapture(std::size_t limit) {
  std::lock_guard lock(m_lock);
  m_captureLimit = limit;
  m_captured.clear();
}

std::vector<std::uint8_t> CNullAudioSink::Captured() {
  Advance();
  std::lock_guard lock(m_lock);
  return m_captured;
}

std::size_t CNullAudioSink::ConsumedBytes() {
  Advance();
  std::lock_guard lock(m_lock);
  return std::size_t(m_consumedTotal);
}

void CNullAudioSink::Advance() {
  std::lock_guard lock(m_lock);
  if (!m_playing) return;
  // Whole samples only, at 16 bytes a millisecond.
  const std::int64_t due = (NowUs() - m_startUs) * audio::kBytesPerSecond / 1000000 / 2 * 2;
  // `due` is counted from the start of play, not from the last call, so rounding never adds up:
  // 1,600 us gives 25 bytes, cut to 24, and the rest comes with a later call.
  std::size_t n = std::size_t(std::max<std::int64_t>(0, due - m_consumedTotal));
  if (n == 0) return;
  m_consumedTotal += std::int64_t(n);
  // Only the part that fits the capture limit is copied out; the remainder still moves the cursor
  // and notifies.
  const std::size_t room = m_captureLimit > m_captured.size() ? m_captureLimit - m_captured.size() : 0;
  const std::size_t kept = std::min(n, room);
  if (kept > 0) {
    const std::size_t at = m_captured.size();
    m_captured.resize(at + kept);
    Consume(kept, m_captured.data() + at);
    n -= kept;
  }
  if (n > 0) Consume(n, nullptr);
}

std::unique_ptr<CAudioSink> OpenAudioSink(AudioSinkKind kind) {
  if (kind == AudioSinkKind::Device) {
    auto device = std::make_unique<CQtAudioSink>();
    // A device that does not open is dropped here and the null sink takes its place, so callers
    // always get a sink.
    if (device->Open()) return device;
  }
  auto sink = std::make_unique<CNullAudioSink>();
  sink->Open();
  return sink;
}
