#pragma once
// What every source of the engine adds to the thread base: the host it
// reports to and its position in time.

#include <atomic>
#include <string>

#include "engine/storage/CardTime.h"
#include "engine/thread/MyThread.h"

class CEngineHost;

class CSourceCtx : public CMyThread {
 public:
  CSourceCtx(CEngineHost* host, std::string threadName);
  ~CSourceCtx() override;

  bool Start() override;
  // The base stop, then the times are cleared.
  void Stop(int timeoutMs) override;

  CEngineHost* Host() const { return m_host; }

  // Times of the run in card seconds, written by the source thread (and by
  // its Start on the controlling thread), read by any thread.
  TimeSeconds CurrentTime() const { return m_currentTime.load(); }  // the chunk being read
  TimeSeconds FirstTime() const { return m_firstTime.load(); }      // start of the first listed block
  TimeSeconds LastTime() const { return m_lastTime.load(); }        // end of the last listed block

 protected:
  void ClearTimes();

  CEngineHost* const m_host;  // immutable after construction
  std::atomic<TimeSeconds> m_currentTime{0};
  std::atomic<TimeSeconds> m_firstTime{0};
  std::atomic<TimeSeconds> m_lastTime{0};
};
