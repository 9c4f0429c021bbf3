#pragma once
// The base of every engine worker: one object owns one thread.
//
// Start sets the running flag and starts the body; Stop clears the flag, waits
// up to its time-out for the body to return, and lets go. No thread is ever
// killed. A body that outlives a timed-out Stop keeps the object busy: a later
// Start is refused until that body has returned, so two bodies of one object
// never run at the same time, and a later Stop with a time-out does not wait
// for it again (the caller has already waited its share).
//
// Start and Stop are called by the controlling thread; Stop may also be called
// by the body itself (it then only clears the flag). The running flag may be
// read from any thread.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class CMyThread {
 public:
  // Waits for the end without a limit; only for destructors and tests.
  static constexpr int kWaitForever = -1;

  // `name` is the thread's name as tools show it (at most 15 characters kept).
  explicit CMyThread(std::string name);
  // A derived class whose Run uses its own members must call
  // Stop(kWaitForever) in its destructor; this one joins whatever is left.
  virtual ~CMyThread();
  CMyThread(const CMyThread&) = delete;
  CMyThread& operator=(const CMyThread&) = delete;

  // False when a thread cannot be made, or when the body of an earlier run
  // still runs after a timed-out Stop.
  virtual bool Start();
  // Never blocks longer than `timeoutMs` (kWaitForever: until the end).
  virtual void Stop(int timeoutMs);

  // The flag the body polls: set by Start, cleared by Stop.
  bool IsRunning() const { return m_running.load(std::memory_order_acquire); }
  // Started and not stopped since (the body may have returned by itself).
  bool IsStarted() const { return m_started.load(std::memory_order_acquire); }
  // The body is executing right now (also after a timed-out Stop).
  bool IsBodyAlive() const;
  // The value the last finished body returned.
  int ExitCode() const { return m_exitCode.load(); }
  const std::string& Name() const { return m_name; }

  // Sleeps up to `ms`, returning at once when the flag is or becomes clear.
  void SleepWhileRunning(int ms);

 protected:
  // The body; returns the thread's exit code. Must poll IsRunning() in every
  // loop and wait only in bounded steps.
  virtual int Run() = 0;
  bool OnBodyThread() const { return std::this_thread::get_id() == m_bodyId.load(); }

 private:
  void Body();
  // Joins the thread when its body has returned; true when nothing is left.
  bool ReapLocked(std::unique_lock<std::mutex>& lock, int timeoutMs);

  const std::string m_name;
  std::atomic<bool> m_running{false};
  std::atomic<bool> m_started{false};
  std::atomic<int> m_exitCode{0};
  std::atomic<std::thread::id> m_bodyId{};

  // Guarded by m_control: the thread object (controlling thread only).
  std::mutex m_control;
  std::thread m_thread;

  // Guarded by m_stateLock: whether the body runs; m_wake is signalled when
  // it returns and when the flag is cleared.
  mutable std::mutex m_stateLock;
  std::condition_variable m_wake;
  bool m_bodyAlive = false;
  bool m_stopTimedOut = false;  // a Stop gave up on the body that runs now
};
