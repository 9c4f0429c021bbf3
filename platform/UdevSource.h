#pragma once
// Block devices as udev describes them, behind an interface that tests can
// fill by hand (a fake udev source) where real devices cannot be made.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A disk or a partition; what the drive lists and the card monitor read.
struct BlockDeviceRecord {
  std::string sysname;  // "sdb", "sdb1", "mmcblk0", "dm-0"
  std::string devnode;  // "/dev/sdb"; an image file may stand in
  bool isPartition = false;
  std::string parent;  // a partition's disk (sysname)
  unsigned major = 0;
  unsigned minor = 0;
  std::vector<std::string> slaves;                // what a dm or md device is built on (sysnames)
  std::map<std::string, std::string> properties;  // udev properties: ID_BUS, ID_CDROM, ID_MODEL...
  std::map<std::string, std::string> attributes;  // sysfs: removable, size (512-byte units), ro,
                                                  // devpath, mmc_type (the SD/MMC card's type)
  std::string Property(const std::string& key) const;
  std::string Attribute(const std::string& key) const;
};

class IUdevSource {
 public:
  virtual ~IUdevSource() = default;
  // Every block device present now, disks and partitions. GUI thread.
  virtual std::vector<BlockDeviceRecord> EnumerateBlockDevices() = 0;
};

struct BlockDeviceEvent {
  std::string action;  // "add", "remove", "change", ...
  BlockDeviceRecord device;
};

// A stream of block-device events.
class IBlockEventSource {
 public:
  virtual ~IBlockEventSource() = default;
  // Readable when an event waits (for a socket notifier); -1 when the
  // source could not be opened.
  virtual int Fd() const = 0;
  // The next waiting event, without blocking.
  virtual std::optional<BlockDeviceEvent> Receive() = 0;
};

// The system's udev through libudev. Without a udev daemon (containers) the
// enumeration still works from sysfs, with fewer properties, and the monitor
// listens to the kernel's own events.
std::unique_ptr<IUdevSource> MakeSystemUdevSource();
std::unique_ptr<IBlockEventSource> MakeSystemBlockEventSource(std::string* error);
