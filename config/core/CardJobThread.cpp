/*
 * Runs one planned job at a time on a worker: Start claims m_busy and hands over the plan and
 * callback, Run publishes the outcome under m_lock.
 */
#include "config/core/CardJobThread.h"

CardJobThread::~CardJobThread() { Stop(kWaitForever); }

bool CardJobThread::Start(const CardJobPlan& plan, std::function<void()> finished) {
  if (m_busy.exchange(true)) return false;
  Stop(kWaitForever);  // the previous body, which has returned, is joined
  m_plan = plan;
  m_finished = std::move(finished);
  m_percent = 0;
  if (CMyThread::Start()) return true;
  m_busy = false;
  return false;
}

CardJobOutcome CardJobThread::Outcome() const {
  std::lock_guard guard(m_lock);
  return m_outcome;
}

int CardJobThread::Run() {
  CardJobOutcome outcome = RunCardJob(m_plan, &m_percent);
  {
    std::lock_guard guard(m_lock);
    m_outcome = std::move(outcome);
  }
  // Cleared after the outcome is stored, so once Busy() turns false, Outcome() returns this job's
  // result.
  m_busy = false;
  if (m_finished) m_finished();
  return 0;
}
