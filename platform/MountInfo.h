#pragma once
// Mounted file systems as the kernel lists them in /proc/self/mountinfo, and
// the active swap areas of /proc/swaps.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct MountEntry {
  unsigned major = 0;  // device of the mounted file system (st_dev)
  unsigned minor = 0;
  std::string root;        // the part of the file system mounted here
  std::string mountPoint;  // with the kernel's octal escapes undone
  std::string fsType;
  std::string source;  // e.g. "/dev/sdb1"; "none" or a name for virtual ones
};

// One line of mountinfo; nothing for a line that does not have the fields.
std::optional<MountEntry> ParseMountInfoLine(std::string_view line);
std::vector<MountEntry> ParseMountInfo(std::string_view text);
// The calling process's mounts; empty when the file cannot be read.
std::vector<MountEntry> ReadMountInfo(const std::string& path = "/proc/self/mountinfo");

// Device paths of the active swap areas (the first column after the header).
std::vector<std::string> ParseSwaps(std::string_view text);
std::vector<std::string> ReadSwaps(const std::string& path = "/proc/swaps");

// Mount points whose disk holds the system: a disk carrying one of them is
// never offered as a card.
[[nodiscard]] bool IsSystemMountPoint(std::string_view mountPoint);
