/*
 * Feeds the looping buffer to the default output device through a QAudioSink on a dedicated
 * thread. Open starts the thread and builds the Qt objects there; Play, Stop and Close run their
 * work on it and wait for it to finish, while SetVolume only queues. The device reads through
 * LoopDevice into Pull, which takes m_lock and advances the shared cursor with Consume. Without Qt
 * audio, the stubs at the end report that there is no device.
 */
#include "engine/audio/QtAudioSink.h"

#include <QThread>  // the sink owns its thread with or without a device

#ifdef TOV_HAVE_QT_AUDIO
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QIODevice>
#include <QMediaDevices>

namespace {
// What the device may hold ahead of the play cursor: 200 ms.
constexpr int kDeviceBufferBytes = audio::kBytesPerSecond / 5;

// The looping buffer as an endless read-only stream.
class LoopDevice : public QIODevice {
 public:
  explicit LoopDevice(CQtAudioSink* sink) : m_sink(sink) { open(QIODevice::ReadOnly); }
  bool isSequential() const override { return true; }
  // Reports a full buffer at every call, because a looping stream has no end for the reader to run
  // into.
  qint64 bytesAvailable() const override { return audio::kBufferBytes + QIODevice::bytesAvailable(); }

 protected:
  qint64 readData(char* data, qint64 max) override { return m_sink->Pull(data, max); }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  CQtAudioSink* const m_sink;
};

QAudioFormat EngineFormat() {
  QAudioFormat f;
  f.setSampleRate(audio::kSampleRate);
  f.setChannelCount(1);
  f.setSampleFormat(QAudioFormat::Int16);
  return f;
}

// Blocks until `f` has run, which is why the callers' lambdas may capture locals by reference.
// Calling it from the context's own thread would deadlock.
template <typename F>
void OnThread(QObject* context, F f) {
  QMetaObject::invokeMethod(context, f, Qt::BlockingQueuedConnection);
}
}  // namespace

CQtAudioSink::CQtAudioSink() = default;

CQtAudioSink::~CQtAudioSink() { Close(); }

bool CQtAudioSink::Open() {
  if (m_sink) return true;
  if (!QCoreApplication::instance()) return false;
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull() || !device.isFormatSupported(EngineFormat())) return false;
  m_thread = std::make_unique<QThread>();
  m_thread->setObjectName("tov-audio-out");
  m_thread->start();
  m_context = new QObject;
  // The context must belong to the new thread before the first OnThread call, since its thread
  // decides where the lambdas run.
  m_context->moveToThread(m_thread.get());
  bool ok = false;
  OnThread(m_context, [&] {
    m_sink = new QAudioSink(device, EngineFormat(), m_context);
    m_sink->setBufferSize(kDeviceBufferBytes);
    m_device = new LoopDevice(this);
    m_device->setParent(m_context);
    ok = m_sink->error() == QAudio::NoError;
  });
  // Close also handles a half-finished Open, deleting the sink and stream and ending the thread.
  if (!ok) Close();
  return ok;
}

void CQtAudioSink::Close() {
  if (!m_thread) return;
  if (m_context) {
    // The Qt objects must be deleted while their thread's event loop still runs; quitting first
    // would leave this blocking call waiting forever.
    OnThread(m_context, [&] {
      if (m_sink) m_sink->stop();
      delete m_context;  // its children, the sink and the stream, with it
    });
  }
  m_context = nullptr;
  m_sink = nullptr;
  m_device = nullptr;
  m_thread->quit();
  m_thread->wait();
  m_thread.reset();
}

bool CQtAudioSink::Play() {
  if (!m_sink) return false;
  bool ok = false;
  OnThread(m_context, [&] {
    // A sink that is already started is left alone, so calling Play again does not restart the
    // stream.
    if (m_sink->state() == QAudio::StoppedState) m_sink->start(m_device);
    ok = m_sink->error() == QAudio::NoError;
  });
  CAudioSink::Play();
  return ok;
}

void CQtAudioSink::Stop() {
  // Clearing m_playing first makes Pull return nothing while the stop waits its turn on the other
  // thread.
  CAudioSink::Stop();
  if (m_sink) OnThread(m_context, [&] { m_sink->stop(); });
}

void CQtAudioSink::SetVolume(int hundredthsDb) {
  CAudioSink::SetVolume(hundredthsDb);
  if (!m_sink) return;
  const double gain = VolumeGain(hundredthsDb);
  // This call does not wait, so the gain is captured by value; the locals may be gone when it
  // runs.
  QMetaObject::invokeMethod(m_context, [this, gain] { if (m_sink) m_sink->setVolume(gain); });
}

long long CQtAudioSink::Pull(char* data, long long max) {
  if (!m_playing || max <= 0) return 0;
  // Rounds down to whole 16-bit samples, so a request for 5 bytes moves the cursor by 4 and never
  // splits a sample.
  const std::size_t n = std::size_t(max) / 2 * 2;
  std::lock_guard lock(m_lock);
  // The device applies the volume itself.
  Consume(n, reinterpret_cast<std::uint8_t*>(data), /*applyVolume=*/false);
  return (long long)n;
}

#else  // built without Qt Multimedia: there is no device

CQtAudioSink::CQtAudioSink() = default;
CQtAudioSink::~CQtAudioSink() = default;
// A false result makes OpenAudioSink fall back to the null sink, so playback still has a clock.
bool CQtAudioSink::Open() { return false; }
bool CQtAudioSink::Play() { return false; }
void CQtAudioSink::Stop() { CAudioSink::Stop(); }
void CQtAudioSink::SetVolume(int hundredthsDb) { CAudioSink::SetVolume(hundredthsDb); }
long long CQtAudioSink::Pull(char*, long long) { return 0; }
void CQtAudioSink::Close() {}

#endif
