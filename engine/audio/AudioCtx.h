#pragma once
// The sound thread of one channel: takes the channel's sound packets from
// its audio queue, decodes them to 8 kHz PCM and keeps the sink's looping
// buffer filled one segment ahead of the play cursor. Channel 0 is the
// master: it sets the engine's media clock to the time of each packet it
// plays; the other channels drop or hold their packets to stay within a few
// seconds of that clock.
//
// Start, Stop and SetSinkKind run on the controlling thread; SetHold,
// EmptyBuffer and SetVolume may come from any thread.

#include <atomic>
#include <memory>

#include "engine/audio/AudioDecoder.h"
#include "engine/audio/AudioSink.h"
#include "engine/queues/MediaPacket.h"
#include "engine/thread/MyThread.h"

class CABuffer2;
class CEngineHost;

class CAudioCtx : public CMyThread {
 public:
  static constexpr int kMasterChannel = 0;

  CAudioCtx(CEngineHost* host, int channel);
  ~CAudioCtx() override;

  // Which sink the next Start opens (the device by default; the null sink
  // for tests and machines without sound). A sink already open is replaced.
  void SetSinkKind(AudioSinkKind kind);
  // Starts the thread when the channel's sound is on; true without a thread
  // when it is off. With no sink the queue is told not to drop packets and
  // the channel stays silent (true, no thread).
  bool Start(CABuffer2* queue);
  bool Start() override;
  // Clears the flag, wakes the thread, waits up to `timeoutMs`; then the
  // buffer stops at position 0 and the decoder starts afresh.
  void Stop(int timeoutMs) override;

  // The video thread holds the sound while paused: the buffer goes on
  // playing silence and no packet is taken.
  void SetHold(bool hold) { m_hold = hold; }
  // The sound restarts (a seek): the buffer is emptied and played anew.
  void EmptyBuffer() { m_recreate = true; }
  // Hundredths of a decibel; below -2699 is silence.
  void SetVolume(int hundredthsDb);

  CAudioSink* Sink() const { return m_sink.get(); }

 protected:
  int Run() override;

 private:
  void Restart(bool* playing, std::size_t* writeOffset);
  bool NextPacket();
  void FillSegment(std::uint8_t* segment);
  void KeepAhead(std::size_t* writeOffset);

  CEngineHost* const m_host;
  const int m_channel;

  // Any thread.
  std::atomic<bool> m_hold{false};
  std::atomic<bool> m_recreate{false};
  std::atomic<int> m_volume{0};

  // Controlling thread while the thread does not run, then the audio thread.
  AudioSinkKind m_sinkKind = AudioSinkKind::Device;
  std::unique_ptr<CAudioSink> m_sink;
  CABuffer2* m_queue = nullptr;
  G726State m_decoder;
  MediaPacket m_packet;
  std::size_t m_used = 0;  // bytes of m_packet already decoded
};
