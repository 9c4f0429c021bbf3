#include "engine/present/FpsCtrl.h"

#include <chrono>
#include <cmath>
#include <cstdlib>

namespace {
// A stream step longer than this (microseconds) is a jump, not a step.
constexpr std::int32_t kMaxStep = 1111111;
// From double speed on only key pictures are shown, so a step is a whole
// group of pictures (or several above 8x): a step is then a jump only when
// it would take longer than this on the wall clock.
constexpr double kMaxFastStepMs = kMaxStep / 1000.0;
constexpr double kKeyOnlySpeed = 2;
// The bound on a correction when no picture rate is known (milliseconds).
constexpr int kDefaultLimit = 39;

// Pictures a second actually shown at each play speed: key pictures only
// from double speed up.
double ShownPerSecond(double speed, double frameRate) {
  switch (int(speed)) {
    case -1:
    case 1: return std::fabs(frameRate);
    case 2: return 2;
    case 4:
    case 16:
    case 32: return 4;
    case 8: return 8;
    default: return frameRate * speed;
  }
}
// Half of a large error, so that one late picture does not swing the wait.
int Damped(int error) { return std::abs(error) <= 2 ? error : error / 2; }

}  // namespace

bool IsStreamJump(std::int32_t step, double speed) {
  const double us = std::fabs(double(step));
  if (speed < kKeyOnlySpeed) return us > kMaxStep;
  return us / 1000.0 / speed > kMaxFastStepMs;
}

CFpsCtrl::CFpsCtrl(double frameRate, int channel, TickSource tick)
    : m_channel(channel), m_tick(tick ? tick : &TickNow), m_pictureDelay(1000.0 / (frameRate > 0 ? frameRate : 30.0)) {}

double CFpsCtrl::Rate() const { return 1000.0 / m_pictureDelay; }

double CFpsCtrl::SetRate(double rate) {
  if (std::isfinite(rate) && rate > 0) m_pictureDelay = 1000.0 / rate;
  // A wait in progress ends at once; with none, nothing is left set: the
  // video thread sets its own rate before its next wait, which a left-over
  // wake would cut short, showing two pictures at once.
  {
    std::lock_guard lock(m_eventLock);
    if (m_waiting) m_eventSet = true;
  }
  m_eventCond.notify_all();
  return Rate();
}

void CFpsCtrl::Reset() {
  m_hasLastTick = false;
  m_hasPrevStream = false;
  m_fraction = 0;
  m_correction = 0;
  m_adjustment = 0;
  m_lastShare = 0;
  m_count = 0;
}

int CFpsCtrl::Correct(StreamMicros t, double frameRate) {
  m_frameRate = frameRate;
  const Tick now = m_tick();
  std::int32_t elapsed = 0;
  if (m_hasLastTick) elapsed = now.Since(m_lastTick) - m_adjustment.exchange(0);
  m_lastTick = now;
  m_hasLastTick = true;
  // Stream times that wrap their low 32 bits still give the true step.
  // After a reset the place is new: the first step from the old one is none.
  std::int32_t step = m_hasPrevStream ? t.StepSince(m_prevStream) : 0;
  m_prevStream = t;
  m_hasPrevStream = true;
  const double speed = m_speed;
  if (IsStreamJump(step, speed)) step = 0;

  if (t.Low32() == 0 || t.Low32() == 0xFFFFFFFFu) {
    double base = 250;
    if (speed < 0) base = frameRate != 0 ? 1000.0 / std::fabs(frameRate) : double(m_pictureDelay);
    else if (speed <= 1) base = std::trunc(double(m_pictureDelay));
    m_correction += int(base) - elapsed;
    if (m_correction < -base) m_correction = int(-base * 0.8);
    else if (m_correction > base) m_correction = int(base * 0.8);
    return m_count;
  }

  // Wall-clock milliseconds this step takes at this speed; the fraction
  // left over is carried until it makes a whole millisecond, which then
  // lengthens the step it falls in.
  const double x = std::fabs(step / 1000.0 / (speed != 0 ? speed : 1.0));
  int n = int(x);
  m_fraction += x - n;
  if (m_fraction > 1) {
    m_fraction -= 1;
    ++n;
  }
  if (step == 0) {
    m_correction += Damped(n - elapsed);
  } else if (m_lastShare == 0) {
    // No share asked before (the first step after a reset): what the wall
    // clock missed is taken whole, whichever wait was in force.
    m_correction += n - elapsed;
  } else {
    // A new share (another speed, a group of another length) is taken at
    // once: taken by halves it would run the first pictures after every
    // change of speed too fast. Only the stray of the wall clock from the
    // share asked before is taken by halves, so a disturbance does not
    // swing the wait.
    m_correction += (n - m_lastShare) + Damped(m_lastShare - elapsed);
  }
  if (step != 0) m_lastShare = n;

  const double shown = ShownPerSecond(speed, frameRate);
  int limit = shown != 0 && speed != 0 ? int(std::fabs(1400.0 / speed / shown)) : kDefaultLimit;
  // The bound keeps a disturbance from swinging the wait far, but never
  // below what this very step takes: a key picture at fast speeds stays up
  // for its whole group's share of the wall clock.
  if (limit < n) limit = n;
  if (m_correction < -limit) m_correction = -limit;
  if (m_correction > limit) m_correction = limit;
  return ++m_count;
}

void CFpsCtrl::Wait() {
  const int w = m_correction + m_adjustment;
  if (w <= 1) return;
  std::unique_lock lock(m_eventLock);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(w);
  m_waiting = true;
  while (!m_eventSet) {
    if (m_eventCond.wait_until(lock, deadline) == std::cv_status::timeout) break;
  }
  m_waiting = false;
  m_eventSet = false;
}

void CFpsCtrl::Wake() {
  {
    std::lock_guard lock(m_eventLock);
    m_eventSet = true;
  }
  m_eventCond.notify_all();
}
