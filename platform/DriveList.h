#pragma once
// The drives offered as sources: removable disks (card readers, sticks) and
// the local list (USB disks, optical drives). The disk that holds the system
// (the root file system, any mounted system partition or active swap) is
// never offered. Enumerating numbers the offered disks 1..9 and maps them in
// the disk registry behind "tov2://N"; a disk keeps its number while present,
// and a pulled disk's number goes to another disk only once all are used.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/MountInfo.h"
#include "platform/UdevSource.h"

struct DriveEntry {
  std::string text;         // the disk's device node: what the lists hold and compare
  std::string description;  // model and size, for people
  int diskNumber = -1;      // N of "tov2://N"; -1 while unnumbered
  bool cdrom = false;       // an optical drive: its backup files are read, not the disk
  bool removable = false;   // removable media (card reader, stick)
  bool usb = false;
  std::int64_t sizeBytes = 0;
  unsigned major = 0;
  unsigned minor = 0;
  std::vector<std::string> mountPoints;  // of the disk, its partitions and what is built on them
};

struct DriveLists {
  std::vector<DriveEntry> removable;
  std::vector<DriveEntry> local;
};

// Which disks hold the system: sysnames of the whole disks under the system
// mount points and swap areas, through partitions and dm/md devices.
std::set<std::string> SystemDisks(const std::vector<BlockDeviceRecord>& devices, const std::vector<MountEntry>& mounts,
                                  const std::vector<std::string>& swaps);

// The two lists from a snapshot of the devices and mounts, without numbers.
DriveLists ClassifyDrives(const std::vector<BlockDeviceRecord>& devices, const std::vector<MountEntry>& mounts,
                          const std::vector<std::string>& swaps);

// One disk as the format tool sees it before writing: what it is and what
// it holds, whether or not the drive lists offer it.
struct DiskInspection {
  DriveEntry entry;           // its mount points, size, model and device number
  bool partition = false;     // a partition rather than a whole disk
  bool loop = false;          // a loop device (an image file attached as a disk)
  bool system = false;        // holds the system: a system mount point or an active swap area
  bool holdsProgram = false;  // the running program's folder lies on it
};
std::optional<DiskInspection> InspectDisk(const std::vector<BlockDeviceRecord>& devices,
                                          const std::vector<MountEntry>& mounts, const std::vector<std::string>& swaps,
                                          const std::string& devnode, const std::string& programFolder);
// The same from the devices and mounts present now; nothing when no block
// device has that node. GUI or worker thread.
std::optional<DiskInspection> InspectDisk(const std::string& devnode, const std::string& programFolder);

// Where the drive lists come from; null restores the system's udev. Tests
// install a fake source. GUI thread.
void SetUdevSource(std::shared_ptr<IUdevSource> source);
// Where mounts and swaps are read from (tests point them at fixed files).
void SetMountTables(const std::string& mountinfo, const std::string& swaps);

// Fills both lists from the devices present now, numbers them and maps the
// numbers in the disk registry. False only when no device could be listed
// at all (udev unreachable). GUI thread.
[[nodiscard]] bool EnumerateDrives(DriveLists* out);

// Disk number of a drive text (a disk's or partition's device node, or a
// folder on a mounted file system), by a fresh enumeration; the partition
// number is 0 for a whole disk. False when the text names no offered disk.
[[nodiscard]] bool GetPhysicalDriveNumber(const std::string& driveText, int* disk, int* partition);

// The offered drive with the number, as a fresh enumeration sees it.
std::optional<DriveEntry> FindDrive(int diskNumber);
