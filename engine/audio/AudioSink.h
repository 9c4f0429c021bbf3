#pragma once
// A looping play buffer of 196,608 bytes (32 segments of 6,144) with a
// notification each time the play cursor passes the middle of a segment,
// and a volume in hundredths of a decibel. The audio thread writes whole
// segments ahead of the play cursor and waits for the notifications; the
// device side consumes bytes at the play cursor.
//
// Lock/Unlock, Play, Stop, positions and WaitNotify are for the channel's
// audio thread; SetVolume and Wake may come from any thread.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/AudioFormat.h"

class CAudioSink {
 public:
  virtual ~CAudioSink() = default;

  // Opens the sound device; false when there is none.
  virtual bool Open() = 0;
  virtual bool Play();
  virtual void Stop();
  bool IsPlaying() const { return m_playing; }
  // Hundredths of a decibel: 0 full, -10000 (and below) silent.
  virtual void SetVolume(int hundredthsDb);
  int Volume() const { return m_volume; }

  // The whole `bytes` region at `offset` of the buffer, or null when it is
  // not one region. Write it, then Unlock.
  std::uint8_t* Lock(std::size_t offset, std::size_t bytes);
  void Unlock(std::size_t offset, std::size_t bytes);
  void SetPlayPosition(std::size_t offset);
  // Play cursor and the first byte ahead of it that may still be written.
  void GetPositions(std::size_t* play, std::size_t* write);
  // Until the play cursor passes a segment's middle, Wake() is called or
  // the time-out passes; true when notified.
  bool WaitNotify(int timeoutMs);
  void Wake();

 protected:
  // Catches the play cursor up with the device (the null sink's clock).
  virtual void Advance() {}
  // Moves the play cursor over `bytes` bytes, passing them to `out` (null:
  // only moved) with the volume applied; notifies each segment middle passed.
  void Consume(std::size_t bytes, std::uint8_t* out, bool applyVolume = true);

  // Guarded by m_lock: the buffer, the cursor, the notification.
  std::mutex m_lock;
  std::condition_variable m_notifyCond;
  std::vector<std::uint8_t> m_buffer = std::vector<std::uint8_t>(audio::kBufferBytes, 0);
  std::size_t m_play = 0;
  bool m_notified = false;

  // Audio thread only: the segment being written, copied in by Unlock so
  // the device side never reads bytes while they are written.
  std::vector<std::uint8_t> m_stage;
  std::size_t m_stageOffset = 0;

  std::atomic<bool> m_playing{false};
  std::atomic<int> m_volume{0};
};

// A sink without a device: it consumes 16,000 bytes a second on the steady
// clock, so sound, and the media clock that sound sets, move on as they
// would on a real device. Optionally keeps what it consumed (volume
// applied) for the tests.
class CNullAudioSink : public CAudioSink {
 public:
  bool Open() override { return true; }
  bool Play() override;
  void Stop() override;

  // Keep up to `limit` consumed bytes (0: keep none).
  void SetCapture(std::size_t limit);
  std::vector<std::uint8_t> Captured();
  std::size_t ConsumedBytes();

 protected:
  void Advance() override;

 private:
  // Guarded by m_lock.
  std::int64_t m_startUs = 0;         // steady clock when play started
  std::int64_t m_consumedTotal = 0;   // bytes consumed since play started
  std::size_t m_captureLimit = 0;
  std::vector<std::uint8_t> m_captured;
};

enum class AudioSinkKind { Device, Null };
// The device sink (Qt Multimedia), or the null sink for kind Null or when no
// device opens.
std::unique_ptr<CAudioSink> OpenAudioSink(AudioSinkKind kind);
