#include "engine/present/ChannelPacing.h"

#include <cmath>
#include <cstdlib>

#include "engine/present/FpsCtrl.h"

namespace {
// Calls of other channels ignored after a master is chosen.
constexpr int kSettleCalls = 7;
// Each 100 ms of master stream time the master's wait shrinks by 1 ms.
constexpr std::int64_t kDriftStep = 100000;
// At normal speed the master waits a little longer when its video queue
// runs low or channel 0's sound queue fills up.
constexpr int kLowVideoRecords = 40;
constexpr int kHighAudioRecords = 65;
}  // namespace

void CChannelPacing::Start() {
  m_master = -1;
  m_accumulator = 0;
}

void CChannelPacing::SetAllRates(double speed, const std::array<CFpsCtrl*, kChannelCount>& pacers) {
  m_speed = speed;
  for (CFpsCtrl* p : pacers)
    if (p) p->SetSpeed(speed);
}

void CChannelPacing::SetQueueCounts(int c, int videoRecords, int audioRecords) {
  if (c < 0 || c >= kChannelCount) return;
  m_videoCount[c] = videoRecords;
  m_audioCount[c] = audioRecords;
}

void CChannelPacing::PaceMaster(int c, StreamMicros t, CFpsCtrl& pacer) {
  const StreamMicros last = m_masterLast;
  // A jump (a seek) is no stream time played.
  if (last != StreamMicros() && !IsStreamJump(t.StepSince(last), m_speed)) {
    m_accumulator += t.StepSince(last);
    if (m_accumulator > kDriftStep) {
      m_accumulator -= kDriftStep;
      pacer.AddAdjustment(-1);
    }
  }
  if (m_speed == 1.0) {
    if (m_videoCount[c] < kLowVideoRecords) pacer.AddAdjustment(1);
    if (m_audioCount[0] > kHighAudioRecords) pacer.AddAdjustment(1);
  }
  m_masterLast = t;
}

void CChannelPacing::Pace(int c, StreamMicros t, double frameRate,
                          const std::array<CFpsCtrl*, kChannelCount>& pacers) {
  if (c < 0 || c >= kChannelCount || !pacers[c]) return;
  CFpsCtrl& pacer = *pacers[c];
  pacer.Correct(t, frameRate);
  const int interval = frameRate != 0 ? std::abs(int(1000 / frameRate)) : 1;
  if (t == StreamMicros(-1)) return;
  int expected = -1;
  if (m_master.compare_exchange_strong(expected, c)) m_settle = kSettleCalls;
  if (c == m_master) return PaceMaster(c, t, pacer);

  const StreamMicros masterLast = m_masterLast;
  if (masterLast == StreamMicros()) return;
  if (m_settle > 0) {
    --m_settle;
    return;
  }
  const double speed = m_speed != 0 ? double(m_speed) : 1.0;
  const std::int32_t ahead = t.StepSince(masterLast);
  // At another place than the master (after a seek, the first to get
  // there) a channel follows nothing until the master is there too: its
  // first picture would wait for the old place's.
  if (IsStreamJump(ahead, speed)) return;
  const int distance = int(ahead / (1000 * speed));
  const int sign = distance > 0 ? 1 : -1;
  const int a = std::abs(distance);
  if (a < interval / 6 && sign > 0 && m_master != 0 && c == 0) {
    m_master = 0;
    m_masterLast = t;
  }
  if (a == 0) return;
  const int k = a / 6 + 1;
  if (k <= 5 || k <= interval / 5) pacer.AddAdjustment(sign * k);
  else pacer.AddAdjustment(sign * (speed < 4 ? 6 : k));
}
