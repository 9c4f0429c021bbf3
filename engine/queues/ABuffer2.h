#pragma once
// A channel's audio queue. An audio producer never waits: a push into a full
// queue discards the oldest waiting packet, unless the no-drop flag is set
// (the consumer has no sound device and takes packets at its own pace), when
// only the ring's room limits it.

#include "engine/queues/Buffer.h"

class CABuffer2 : public CBuffer {
 public:
  static constexpr int kDefaultMaxRecords = 128;  // the controller's audio limit

  explicit CABuffer2(int maxRecords = kDefaultMaxRecords) : CBuffer(maxRecords) {}

  bool Push(MediaPacket* cursor, const CMyThread* producer = nullptr) override;
  bool Pop(MediaPacket* out) override;

  void SetNoDrop(bool on);
  bool NoDrop() const;

 private:
  // Guarded by m_lock.
  bool m_noDrop = false;
};
