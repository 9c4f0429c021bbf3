#pragma once
// The frame pacer of one channel: after each picture it computes how long
// the video thread waits before the next one, aiming at the recording's
// picture interval at the play speed, from the pictures' stream times when
// they are known and from the nominal frame rate otherwise.
//
// Correct() and Wait() run on the channel's video thread. SetRate(), Wake()
// and SetSpeed() may come from any thread; AddAdjustment() comes from any
// video thread (the cross-channel pacing).

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "engine/present/Tick.h"

// Whether a step of stream time (microseconds) at `speed` is a jump (a
// seek, a gap in the recording) rather than a step from one picture shown
// to the next.
bool IsStreamJump(std::int32_t stepUs, double speed);

class CFpsCtrl {
 public:
  CFpsCtrl(double frameRate, int channel, TickSource tick = &TickNow);
  virtual ~CFpsCtrl() = default;
  CFpsCtrl(const CFpsCtrl&) = delete;
  CFpsCtrl& operator=(const CFpsCtrl&) = delete;

  int Channel() const { return m_channel; }
  double Rate() const;
  // Pictures per second; a wait in progress ends at once. A rate that is not
  // a positive number keeps the one in force (it would divide by zero).
  double SetRate(double rate);
  void SetSpeed(double speed) { m_speed = speed; }
  double Speed() const { return m_speed; }
  // The first time record after a start or a seek.
  void Reset();
  void AddAdjustment(int milliseconds) { m_adjustment += milliseconds; }
  // t: the picture's stream time, of which only the low 32 bits count (0 or
  // all low bits set = unknown); frameRate: signed, negative in backward play. Returns
  // the count of pictures paced with a stream time.
  int Correct(StreamMicros t, double frameRate);
  // Waits correction + adjustment milliseconds, or until woken.
  void Wait();
  void Wake();

  // For the tests and the overlay.
  int Correction() const { return m_correction; }
  int Adjustment() const { return m_adjustment; }
  int NextWait() const { return m_correction + m_adjustment; }

 private:
  
  const int m_channel;
  const TickSource m_tick;

  // Written by any thread.
  std::atomic<double> m_pictureDelay;  // milliseconds
  std::atomic<double> m_speed{0};
  std::atomic<int> m_adjustment{0};

  // Video thread only.
  double m_frameRate = 0;
  int m_correction = 0;
  Tick m_lastTick;
  bool m_hasLastTick = false;  // false until the first picture after a reset
  StreamMicros m_prevStream;
  bool m_hasPrevStream = true;  // false from a reset to the next stream time
  double m_fraction = 0;
  int m_lastShare = 0;  // wall milliseconds the last step took at its speed
  int m_count = 0;

  // The wake-up event (auto-reset), guarded by m_eventLock.
  std::mutex m_eventLock;
  std::condition_variable m_eventCond;
  bool m_eventSet = false;
  bool m_waiting = false;  // a Wait is in progress
};
