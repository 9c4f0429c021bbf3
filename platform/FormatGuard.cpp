/*
 * Decides whether a disk may be rewritten, judging from an inspection result passed in rather than
 * from the device itself. The refusal checks run in order, and the first that matches supplies the
 * user's message. One atomic switch, shared by the whole process, lets loop devices through as
 * well.
 */
#include "platform/FormatGuard.h"

#include <atomic>

namespace {
std::atomic<bool> g_acceptLoop{false};

std::string Joined(const std::vector<std::string>& items) {
  std::string out;
  for (const auto& s : items) out += (out.empty() ? "" : ", ") + s;
  return out;
}
}  // namespace

void SetFormatGuardPolicy(FormatGuardPolicy policy) { g_acceptLoop = policy.acceptLoopDevices; }

std::string FormatRefusal(const DiskInspection& disk, const std::string& runsFromDiskText) {
  const DriveEntry& e = disk.entry;
  const std::string& node = e.text;
  // The system check precedes the mount check, so a disk mounted at "/" is reported as holding the
  // system, not as one to unmount.
  if (disk.partition) return node + " is a partition: choose the whole card";
  if (e.cdrom) return node + " is an optical drive";
  if (disk.system) return node + " holds the running system (a system file system or swap area): it is never written";
  if (disk.holdsProgram) return runsFromDiskText;
  if (!e.mountPoints.empty()) return node + " is mounted at " + Joined(e.mountPoints) + ": unmount it first";
  if (!(e.removable || e.usb || (disk.loop && g_acceptLoop)))
    return node + " is an internal disk, not a removable card or USB disk: it is never written";
  if (e.sizeBytes <= 0) return "the size of " + node + " cannot be read (is a card inserted?)";
  return {};
}

// A failed device number query counts as a different disk.
bool IsSameDisk(const BlockDevice& device, const DriveEntry& disk) {
  unsigned major = 0, minor = 0;
  return device.DeviceNumber(&major, &minor) && major == disk.major && minor == disk.minor;
}

std::string DescribeForQuestion(const DriveEntry& disk) {
  std::string text = disk.text + " (" + disk.description;
  text += disk.mountPoints.empty() ? ", not mounted" : ", mounted at " + Joined(disk.mountPoints);
  return text + ")";
}
