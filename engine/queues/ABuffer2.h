#pragma once
// A channel's audio queue. An audio producer never waits: a push into a full
// queue discards the oldest waiting packet, unless the no-drop flag is set
// (the consumer has no sound device and takes packets at its own pace), when
// only the ring's room limits it.

#include "engine/queues/Buffer.h"

class CABuffer2 : public CBuffer {
 public:
  // The controller's audio limit. At normal speed the source reads as far
  // ahead as the video queues allow (520 records, about ten seconds at 25
  // pictures a second), and the sound of all of it must wait here: 1024 of
  // the recorder's 40 ms records are 41 s. Records of up to 2 KiB (128 ms)
  // still fit the 2 MiB ring at the limit, so a queue that nobody takes
  // from drops its oldest, not its newest.
  static constexpr int kDefaultMaxRecords = 1024;

  explicit CABuffer2(int maxRecords = kDefaultMaxRecords) : CBuffer(maxRecords) {}

  [[nodiscard]] bool Push(MediaPacket* cursor, const CMyThread* producer = nullptr) override;
  [[nodiscard]] bool Pop(MediaPacket* out) override;

  void SetNoDrop(bool on);
  [[nodiscard]] bool NoDrop() const;

 private:
  // Guarded by m_lock.
  bool m_noDrop = false;
};
