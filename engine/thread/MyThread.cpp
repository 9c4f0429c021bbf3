#include "engine/thread/MyThread.h"

#include <pthread.h>

#include <chrono>

CMyThread::CMyThread(std::string name) : m_name(std::move(name)) {}

CMyThread::~CMyThread() {
  m_running.store(false);
  m_wake.notify_all();
  std::lock_guard<std::mutex> control(m_control);
  if (m_thread.joinable()) {
    if (m_thread.get_id() == std::this_thread::get_id())
      m_thread.detach();  // destroyed by its own body: nothing left to wait for
    else
      m_thread.join();
  }
}

bool CMyThread::IsBodyAlive() const {
  std::lock_guard<std::mutex> lock(m_stateLock);
  return m_bodyAlive;
}

bool CMyThread::ReapLocked(std::unique_lock<std::mutex>& lock, int timeoutMs) {
  if (!m_thread.joinable()) return true;
  const auto ended = [this] { return !m_bodyAlive; };
  if (timeoutMs == kWaitForever) {
    while (!ended()) m_wake.wait_for(lock, std::chrono::milliseconds(100));
  } else {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!ended() && m_wake.wait_until(lock, deadline) != std::cv_status::timeout) {
    }
  }
  if (!ended()) return false;
  m_stopTimedOut = false;
  lock.unlock();
  m_thread.join();  // the body has returned: this is immediate
  lock.lock();
  return true;
}

bool CMyThread::Start() {
  std::lock_guard<std::mutex> control(m_control);
  {
    std::unique_lock<std::mutex> lock(m_stateLock);
    if (!ReapLocked(lock, 0)) return false;  // a timed-out body still runs
    m_bodyAlive = true;
  }
  m_running.store(true, std::memory_order_release);
  try {
    m_thread = std::thread(&CMyThread::Body, this);
  } catch (const std::system_error&) {
    m_running.store(false);
    std::lock_guard<std::mutex> lock(m_stateLock);
    m_bodyAlive = false;
    return false;
  }
  m_started.store(true, std::memory_order_release);
  return true;
}

void CMyThread::Stop(int timeoutMs) {
  m_running.store(false, std::memory_order_release);
  {
    std::lock_guard<std::mutex> lock(m_stateLock);
    m_wake.notify_all();
  }
  // A body stopping itself must not wait for itself.
  if (OnBodyThread()) {
    m_started.store(false);
    return;
  }
  std::lock_guard<std::mutex> control(m_control);
  m_started.store(false, std::memory_order_release);
  std::unique_lock<std::mutex> lock(m_stateLock);
  // Only an unlimited stop waits again for a body an earlier stop gave up on.
  const int wait = m_stopTimedOut && timeoutMs != kWaitForever ? 0 : timeoutMs;
  // A body still running is joined by a later Start or Stop.
  if (!ReapLocked(lock, wait)) m_stopTimedOut = true;
}

void CMyThread::SleepWhileRunning(int ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  std::unique_lock<std::mutex> lock(m_stateLock);
  while (IsRunning() && m_wake.wait_until(lock, deadline) != std::cv_status::timeout) {
  }
}

void CMyThread::Body() {
  m_bodyId.store(std::this_thread::get_id());
  pthread_setname_np(pthread_self(), m_name.substr(0, 15).c_str());
  const int code = Run();
  m_exitCode.store(code);
  m_bodyId.store(std::thread::id());
  std::lock_guard<std::mutex> lock(m_stateLock);
  m_bodyAlive = false;
  m_wake.notify_all();
}
