#pragma once
// A fake udev for tests that need disks, card readers and their events
// which cannot be made on the test machine. Records name image files or
// loop devices as their nodes.

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/UdevSource.h"

class FakeUdevSource : public IUdevSource {
 public:
  std::vector<BlockDeviceRecord> EnumerateBlockDevices() override;
  void Set(std::vector<BlockDeviceRecord> devices);
  void Add(BlockDeviceRecord device);
  void Remove(const std::string& sysname);

 private:
  std::mutex m_lock;
  std::vector<BlockDeviceRecord> m_devices;  // guarded by m_lock
};

// Events pushed by the test become readable on a real descriptor, so the
// code that watches it runs as it does with udev.
class FakeBlockEventSource : public IBlockEventSource {
 public:
  FakeBlockEventSource();
  ~FakeBlockEventSource() override;
  int Fd() const override { return m_fd; }
  std::optional<BlockDeviceEvent> Receive() override;
  void Push(BlockDeviceEvent event);

 private:
  int m_fd = -1;  // eventfd, counts the waiting events
  std::mutex m_lock;
  std::deque<BlockDeviceEvent> m_events;  // guarded by m_lock
};

// A whole disk. `removable` as sysfs says; `usb` sets ID_BUS=usb.
BlockDeviceRecord FakeDisk(const std::string& sysname, const std::string& devnode, std::int64_t bytes, bool removable,
                           bool usb = true);
BlockDeviceRecord FakePartition(const BlockDeviceRecord& disk, int number, const std::string& devnode);
