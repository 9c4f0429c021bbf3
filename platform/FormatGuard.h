#pragma once
// The wrong-disk guard of the card tools that rewrite a whole disk: which
// disks may be written at all, and whether an opened device is still the
// disk that was checked. Any thread.

#include <string>

#include "platform/BlockDevice.h"
#include "platform/DriveList.h"

// Which disks pass besides removable and USB ones. Loop devices pass only
// where a test attaches its own image files; the program never sets it.
struct FormatGuardPolicy {
  bool acceptLoopDevices = false;
};
void SetFormatGuardPolicy(FormatGuardPolicy policy);

// Why the disk must not be rewritten, in words for the user; empty when it
// may be. Refused: partitions, optical drives, the system's disks (system
// file systems, swap), the disk the program runs from, anything mounted,
// disks that are neither removable nor USB, and disks of unknown size.
// `runsFromDiskText` is the message for the program's own disk.
std::string FormatRefusal(const DiskInspection& disk, const std::string& runsFromDiskText);

// True when the open device is the inspected disk (same device number), so a
// card swapped between the check and the open is never written.
[[nodiscard]] bool IsSameDisk(const BlockDevice& device, const DriveEntry& disk);

// "model, 32.0 GB, mounted at /media/x" or "... not mounted": what the
// question before a format names.
std::string DescribeForQuestion(const DriveEntry& disk);
