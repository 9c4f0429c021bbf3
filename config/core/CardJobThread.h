#pragma once
// A card format or restore on a thread of its own, with an atomic progress
// the GUI thread polls. A job is never stopped half-way (that would leave a
// half-written card): the owner keeps it until it ends.

#include <atomic>
#include <functional>
#include <mutex>

#include "config/core/CardFormat.h"
#include "engine/thread/MyThread.h"

class CardJobThread : public CMyThread {
 public:
  CardJobThread() : CMyThread("tov-cardjob") {}
  ~CardJobThread() override;

  // Starts the planned job; `finished` is called on the worker once the
  // outcome is ready (post from it to the GUI thread). False when a job
  // still runs or no thread could be made. Owner's thread.
  [[nodiscard]] bool Start(const CardJobPlan& plan, std::function<void()> finished);
  // 0..100; any thread.
  int Percent() const { return m_percent.load(); }
  [[nodiscard]] bool Busy() const { return m_busy.load(); }
  // The last job's outcome; meaningful once `finished` was called.
  CardJobOutcome Outcome() const;

 protected:
  int Run() override;

 private:
  using CMyThread::Start;

  std::atomic<int> m_percent{0};  // written by the worker
  std::atomic<bool> m_busy{false};
  // Set by Start before the thread runs, read by the worker.
  CardJobPlan m_plan;
  std::function<void()> m_finished;
  mutable std::mutex m_lock;
  CardJobOutcome m_outcome;  // guarded by m_lock
};
