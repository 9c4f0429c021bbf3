#pragma once
// A lock for the types that share one between their operations (the export
// writers, the queues). Meets BasicLockable, so std::lock_guard works on it.

#include <mutex>

class CCritSecs {
 public:
  void Enter() { m_mutex.lock(); }
  void Leave() { m_mutex.unlock(); }
  void lock() { m_mutex.lock(); }
  void unlock() { m_mutex.unlock(); }

 private:
  std::mutex m_mutex;
};
