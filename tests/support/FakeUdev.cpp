/*
 * Plays the part of udev with a device list the test edits and an event queue backed by a real
 * eventfd. Push() queues an event and raises the descriptor's counter, and Receive() takes one
 * event and lowers it by one, so a poll loop finds the descriptor readable while events wait.
 * FakeDisk() and FakePartition() make the records, a partition being derived from its disk.
 */
#include "tests/support/FakeUdev.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>

std::vector<BlockDeviceRecord> FakeUdevSource::EnumerateBlockDevices() {
  std::lock_guard guard(m_lock);
  return m_devices;
}

void FakeUdevSource::Set(std::vector<BlockDeviceRecord> devices) {
  std::lock_guard guard(m_lock);
  m_devices = std::move(devices);
}

void FakeUdevSource::Add(BlockDeviceRecord device) {
  std::lock_guard guard(m_lock);
  m_devices.push_back(std::move(device));
}

void FakeUdevSource::Remove(const std::string& sysname) {
  std::lock_guard guard(m_lock);
  // Partitions name their disk as parent, so removing a disk takes them along.
  std::erase_if(m_devices, [&](const BlockDeviceRecord& d) { return d.sysname == sysname || d.parent == sysname; });
}

FakeBlockEventSource::FakeBlockEventSource() : m_fd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

FakeBlockEventSource::~FakeBlockEventSource() {
  if (m_fd >= 0) close(m_fd);
}

std::optional<BlockDeviceEvent> FakeBlockEventSource::Receive() {
  std::lock_guard guard(m_lock);
  if (m_events.empty()) return std::nullopt;
  eventfd_t count = 0;
  eventfd_read(m_fd, &count);
  // Reading an eventfd takes the whole count and resets it to zero. The rest is written back: with
  // three events waiting, 3 is read and 2 written, and the descriptor stays readable.
  if (count > 1) eventfd_write(m_fd, count - 1);
  BlockDeviceEvent ev = std::move(m_events.front());
  m_events.pop_front();
  return ev;
}

void FakeBlockEventSource::Push(BlockDeviceEvent event) {
  std::lock_guard guard(m_lock);
  m_events.push_back(std::move(event));
  // Written under the lock, so the counter and the queue length change together.
  eventfd_write(m_fd, 1);
}

BlockDeviceRecord FakeDisk(const std::string& sysname, const std::string& devnode, std::int64_t bytes, bool removable,
                           bool usb) {
  static unsigned nextMinor = 0;
  BlockDeviceRecord d;
  d.sysname = sysname;
  d.devnode = devnode;
  d.major = 259;  // never a real disk's major on the test machine's mounts
  // Steps of 16 leave room for partition minors: the first disk gets 1000, the second 1016, and
  // numbers repeat after 1000 disks.
  d.minor = 1000 + (nextMinor++ % 1000) * 16;
  // Counted in sectors of 512 bytes: 1048576 bytes give "2048".
  d.attributes["size"] = std::to_string(bytes / 512);
  d.attributes["removable"] = removable ? "1" : "0";
  if (usb) d.properties["ID_BUS"] = "usb";
  d.properties["ID_MODEL"] = "Fake_Reader";
  return d;
}

BlockDeviceRecord FakePartition(const BlockDeviceRecord& disk, int number, const std::string& devnode) {
  // The copy keeps the disk's major, attributes and properties, its "size" included.
  BlockDeviceRecord p = disk;
  p.sysname = disk.sysname + std::to_string(number);
  p.devnode = devnode;
  p.isPartition = true;
  p.parent = disk.sysname;
  p.minor = disk.minor + unsigned(number);
  p.properties["PARTN"] = std::to_string(number);
  return p;
}
