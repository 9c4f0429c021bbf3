#pragma once
// Pacing across the channels: one channel is the master; after each of its
// pictures every other channel stretches or shortens its next wait so that
// its stream time follows the master's. The controller owns one of these
// and forwards its PaceChannels to Pace().
//
// Called by every video thread at once; the fields are atomics read and
// written without a lock (a lost millisecond of adjustment does no harm).

#include <array>
#include <atomic>
#include <cstdint>

#include "common/TimeUnits.h"
#include "engine/storage/CardLayout.h"

class CFpsCtrl;


class CChannelPacing {
 public:
  // A play run starts: no master yet.
  void Start();
  // A play run stops.
  void StopRun() { m_masterLast = StreamMicros(); }
  // Stores the play speed in the copy here and in every pacer.
  void SetAllRates(double speed, const std::array<CFpsCtrl*, kChannelCount>& pacers);
  // Channel c showed a picture of stream time t (microseconds; the latest
  // time record in backward play) at frameRate (negated in backward play).
  void Pace(int c, StreamMicros t, double frameRate, const std::array<CFpsCtrl*, kChannelCount>& pacers);

  // Queue record counts, refreshed by the overlay on every picture.
  void SetQueueCounts(int c, int videoRecords, int audioRecords);

  int Master() const { return m_master; }
  double Speed() const { return m_speed; }

 private:
  void PaceMaster(int c, StreamMicros t, CFpsCtrl& pacer);

  std::atomic<int> m_master{-1};
  std::atomic<int> m_settle{0};
  std::atomic<StreamMicros> m_masterLast{};  // none: zero
  std::atomic<std::int64_t> m_accumulator{0};  // master stream time, microseconds
  std::atomic<double> m_speed{1.0};
  std::array<std::atomic<int>, kChannelCount> m_videoCount{};
  std::array<std::atomic<int>, kChannelCount> m_audioCount{};
};
