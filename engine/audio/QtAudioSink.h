#pragma once
// The sound device sink: Qt Multimedia's QAudioSink (PulseAudio here) pulls
// the looping buffer from the play cursor. The QAudioSink lives on a small
// thread of its own with an event loop, since the audio threads have none.
// Open() fails without an application object or a default output device.

#include <memory>

#include "engine/audio/AudioSink.h"

class QAudioSink;
class QIODevice;
class QObject;
class QThread;

class CQtAudioSink : public CAudioSink {
 public:
  CQtAudioSink();
  ~CQtAudioSink() override;

  bool Open() override;
  bool Play() override;
  void Stop() override;
  void SetVolume(int hundredthsDb) override;

  // The device's read of `max` bytes at the play cursor (its own thread).
  long long Pull(char* data, long long max);

 private:
  void Close();

  std::unique_ptr<QThread> m_thread;
  // Made, used and deleted on m_thread only.
  QObject* m_context = nullptr;
  QAudioSink* m_sink = nullptr;
  QIODevice* m_device = nullptr;
};
