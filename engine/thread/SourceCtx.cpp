/*
 * Runs the source thread through its base; Stop zeroes the published times only after the base
 * stop, because that thread writes them.
 */
#include "engine/thread/SourceCtx.h"

CSourceCtx::CSourceCtx(CEngineHost* host, std::string threadName)
    : CMyThread(std::move(threadName)), m_host(host) {}

CSourceCtx::~CSourceCtx() { CMyThread::Stop(kWaitForever); }

bool CSourceCtx::Start() { return CMyThread::Start(); }

void CSourceCtx::Stop(int timeoutMs) {
  CMyThread::Stop(timeoutMs);
  ClearTimes();
}

void CSourceCtx::ClearTimes() {
  m_currentTime.store(0);
  m_firstTime.store(0);
  m_lastTime.store(0);
}
