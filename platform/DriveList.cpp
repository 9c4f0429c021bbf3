/*
 * Turns block device records, the mount table and the swap list into the disks a user may pick,
 * and gives them one-digit numbers in the disk registry. ClassifyDrives and the longer InspectDisk
 * work on records and tables passed in; EnumerateDrives feeds the former with current data and
 * then numbers the result. GetPhysicalDriveNumber and FindDrive enumerate afresh on each call, so
 * they see the disks present now and may change the numbering as well. The source, the table paths
 * and the numbers live in one DriveState under its lock.
 */
#include "platform/DriveList.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>

#include "platform/DiskRegistry.h"

namespace {

using Records = std::vector<BlockDeviceRecord>;

const BlockDeviceRecord* BySysname(const Records& devices, const std::string& name) {
  for (const auto& d : devices)
    if (d.sysname == name) return &d;
  return nullptr;
}

// The record a mount or swap names: by device number, else by node path.
const BlockDeviceRecord* ForMount(const Records& devices, unsigned major, unsigned minor, const std::string& source) {
  // Some file systems, btrfs among them, report a device number with major 0 that belongs to no
  // disk. Those, and swap areas, which are passed in with 0, are looked up by node path.
  if (major != 0) {
    for (const auto& d : devices)
      if (d.major == major && d.minor == minor) return &d;
  }
  if (source.rfind("/dev/", 0) != 0) return nullptr;
  std::error_code ec;
  // A mount may name a link such as /dev/mapper/root while the record carries the real node, such
  // as /dev/dm-0.
  const std::string real = std::filesystem::weakly_canonical(source, ec).string();
  for (const auto& d : devices)
    if (!d.devnode.empty() && (d.devnode == source || d.devnode == real)) return &d;
  return nullptr;
}

// The whole disks a device lies on: itself, a partition's disk, or the disks
// under a dm/md device's slaves.
void UnderlyingDisks(const Records& devices, const BlockDeviceRecord& d, std::set<std::string>* out, int depth = 0) {
  // Bounds the walk in case records refer to each other in a circle.
  if (depth > 8) return;
  if (d.isPartition) {
    if (const auto* disk = BySysname(devices, d.parent)) UnderlyingDisks(devices, *disk, out, depth + 1);
    return;
  }
  // A root file system on dm-0 over sda2 is followed through dm-0 and sda2 to sda, and only sda is
  // added. A mirror over sda1 and sdb1 adds both sda and sdb. A parent or slave without a record
  // adds nothing.
  if (d.slaves.empty()) {
    out->insert(d.sysname);
    return;
  }
  for (const auto& s : d.slaves)
    if (const auto* slave = BySysname(devices, s)) UnderlyingDisks(devices, *slave, out, depth + 1);
}

std::int64_t SizeBytes(const BlockDeviceRecord& d) {
  // The kernel counts this attribute in units of 512 bytes whatever the disk's own sector size is:
  // "62333952" gives 31914983424 bytes. A missing attribute or a character that is not a digit
  // gives 0, which ClassifyDrives takes for an absent medium.
  const std::string s = d.Attribute("size");
  std::int64_t sectors = 0;
  for (char c : s) {
    if (c < '0' || c > '9' || sectors > (INT64_MAX - 9) / 10 / 512) return 0;
    sectors = sectors * 10 + (c - '0');
  }
  return sectors * 512;
}

bool IsCdrom(const BlockDeviceRecord& d) { return d.Property("ID_CDROM") == "1" || d.sysname.rfind("sr", 0) == 0; }

bool IsRemovable(const BlockDeviceRecord& d) {
  // SD cards in a built-in reader show as mmc disks that sysfs calls fixed.
  return d.Attribute("removable") == "1" || d.Attribute("mmc_type") == "SD";
}

bool IsUsb(const BlockDeviceRecord& d) {
  return d.Property("ID_BUS") == "usb" || d.Attribute("devpath").find("/usb") != std::string::npos;
}

std::string Describe(const BlockDeviceRecord& d, std::int64_t bytes) {
  std::string model = d.Property("ID_MODEL");
  std::replace(model.begin(), model.end(), '_', ' ');
  char size[32];
  // Decimal gigabytes: 31914983424 bytes show as "31.9 GB".
  std::snprintf(size, sizeof size, "%.1f GB", double(bytes) / 1e9);
  return model.empty() ? std::string(size) : model + ", " + size;
}

// Natural order of device names: shorter first, so sdb comes before sdaa.
bool NameBefore(const DriveEntry& a, const DriveEntry& b) {
  if (a.text.size() != b.text.size()) return a.text.size() < b.text.size();
  return a.text < b.text;
}

}  // namespace

std::set<std::string> SystemDisks(const Records& devices, const std::vector<MountEntry>& mounts,
                                  const std::vector<std::string>& swaps) {
  std::set<std::string> disks;
  for (const auto& m : mounts) {
    if (!IsSystemMountPoint(m.mountPoint)) continue;
    if (const auto* d = ForMount(devices, m.major, m.minor, m.source)) UnderlyingDisks(devices, *d, &disks);
  }
  // A disk with a swap area in use counts as a system disk even when nothing on it is mounted.
  for (const auto& s : swaps)
    if (const auto* d = ForMount(devices, 0, 0, s)) UnderlyingDisks(devices, *d, &disks);
  return disks;
}

namespace {

// Mount points by the whole disk they lie on (sysname).
std::map<std::string, std::vector<std::string>> MountsByDisk(const Records& devices,
                                                             const std::vector<MountEntry>& mounts) {
  std::map<std::string, std::vector<std::string>> mounted;
  for (const auto& m : mounts) {
    const auto* d = ForMount(devices, m.major, m.minor, m.source);
    if (!d) continue;
    // A mount on a mirror is listed under every disk beneath it, and the set keeps it to once per
    // disk.
    std::set<std::string> disks;
    UnderlyingDisks(devices, *d, &disks);
    for (const auto& disk : disks) mounted[disk].push_back(m.mountPoint);
  }
  return mounted;
}

DriveEntry MakeEntry(const BlockDeviceRecord& d, const std::map<std::string, std::vector<std::string>>& mounted) {
  DriveEntry e;
  e.text = d.devnode;
  e.sizeBytes = SizeBytes(d);
  e.cdrom = IsCdrom(d);
  e.removable = IsRemovable(d);
  e.usb = IsUsb(d);
  e.major = d.major;
  e.minor = d.minor;
  e.description = Describe(d, e.sizeBytes);
  if (auto it = mounted.find(d.sysname); it != mounted.end()) e.mountPoints = it->second;
  return e;
}

bool UnderMountPoint(const std::string& path, const std::string& mountPoint) {
  if (mountPoint == "/") return true;
  // The character after the prefix must end a path component: "/media/card" holds "/media/card/x"
  // but not "/media/card2/x".
  return path.rfind(mountPoint, 0) == 0 && (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

// The whole disks the file system holding `path` lies on: the mount with the
// longest mount point above it.
std::set<std::string> DisksHolding(const Records& devices, const std::vector<MountEntry>& mounts,
                                   const std::string& path) {
  std::error_code ec;
  const std::string real = std::filesystem::weakly_canonical(path, ec).string();
  const MountEntry* best = nullptr;
  // On equal length the later entry wins, since a later mount on the same folder covers the
  // earlier one. "/" matches every path, so it is chosen only when nothing longer does.
  for (const auto& m : mounts)
    if (UnderMountPoint(real, m.mountPoint) && (!best || m.mountPoint.size() >= best->mountPoint.size())) best = &m;
  std::set<std::string> disks;
  if (best)
    if (const auto* d = ForMount(devices, best->major, best->minor, best->source))
      UnderlyingDisks(devices, *d, &disks);
  return disks;
}

}  // namespace

DriveLists ClassifyDrives(const Records& devices, const std::vector<MountEntry>& mounts,
                          const std::vector<std::string>& swaps) {
  const std::set<std::string> system = SystemDisks(devices, mounts, swaps);
  const auto mounted = MountsByDisk(devices, mounts);
  DriveLists lists;
  for (const auto& d : devices) {
    // The only place where system disks are held back: numbers are given out from these lists, so
    // a disk skipped here gets none either.
    if (d.isPartition || d.devnode.empty() || system.count(d.sysname)) continue;
    const DriveEntry e = MakeEntry(d, mounted);
    if (e.sizeBytes == 0) continue;  // a reader or drive without a medium
    // Tested first because optical drives usually report themselves as removable too and would
    // land in the other list.
    if (e.cdrom)
      lists.local.push_back(e);
    else if (e.removable)
      lists.removable.push_back(e);
    else if (e.usb)
      lists.local.push_back(e);
    // Internal fixed disks are never offered.
  }
  std::sort(lists.removable.begin(), lists.removable.end(), NameBefore);
  std::sort(lists.local.begin(), lists.local.end(), NameBefore);
  return lists;
}

std::optional<DiskInspection> InspectDisk(const Records& devices, const std::vector<MountEntry>& mounts,
                                          const std::vector<std::string>& swaps, const std::string& devnode,
                                          const std::string& programFolder) {
  std::error_code ec;
  const std::string real = std::filesystem::weakly_canonical(devnode, ec).string();
  const BlockDeviceRecord* rec = nullptr;
  for (const auto& d : devices)
    if (!d.devnode.empty() && (d.devnode == devnode || d.devnode == real)) rec = &d;
  if (!rec) return std::nullopt;
  DiskInspection out;
  out.entry = MakeEntry(*rec, MountsByDisk(devices, mounts));
  out.partition = rec->isPartition;
  out.loop = rec->sysname.rfind("loop", 0) == 0;
  // SystemDisks and DisksHolding return whole disks, so this flag and the next speak about a whole
  // disk; a partition is told by its own flag above.
  out.system = SystemDisks(devices, mounts, swaps).count(rec->sysname) > 0;
  out.holdsProgram = !programFolder.empty() && DisksHolding(devices, mounts, programFolder).count(rec->sysname) > 0;
  return out;
}

namespace {

struct DriveState {
  std::mutex lock;
  // guarded by lock
  std::shared_ptr<IUdevSource> source;
  std::string mountinfo = "/proc/self/mountinfo";
  std::string swaps = "/proc/swaps";
  std::map<int, std::string> numbered;  // numbers this module mapped -> device node
  std::set<int> used;                   // every number handed out since start
};

DriveState& State() {
  // Built on first use; the language runs this initialisation once even when several threads
  // arrive together.
  static DriveState s;
  return s;
}

// Hands out a shared owner, so a caller can enumerate without the lock while SetUdevSource puts
// another source in place.
std::shared_ptr<IUdevSource> Source() {
  DriveState& s = State();
  std::lock_guard guard(s.lock);
  if (!s.source) s.source = MakeSystemUdevSource();
  return s.source;
}

// Present disks keep their numbers; numbers of vanished disks are given
// back. A new disk takes the lowest number never handed out while there is
// one, so a source still naming a pulled card's number does not meet the
// next card under it; only then are numbers reused.
void Number(DriveLists* lists) {
  // This lock is held while DiskPath, MapDisk and UnmapDisk take the registry's own. The registry
  // never calls back here, so the two are always taken in the same order.
  DriveState& s = State();
  std::lock_guard guard(s.lock);
  std::set<std::string> present;
  for (auto* list : {&lists->removable, &lists->local})
    for (const auto& e : *list) present.insert(e.text);
  // Vanished disks are dropped before numbers are given out, so the reuse pass below can already
  // take theirs.
  for (auto it = s.numbered.begin(); it != s.numbered.end();) {
    if (present.count(it->second)) {
      ++it;
      continue;
    }
    UnmapDisk(it->first);
    it = s.numbered.erase(it);
  }
  for (auto* list : {&lists->removable, &lists->local}) {
    for (auto& e : *list) {
      for (const auto& [n, node] : s.numbered)
        if (node == e.text) e.diskNumber = n;
      // The first pass takes fresh numbers only: if sdb had 1 and was pulled, sdc gets 2. The
      // second pass runs its search only for a disk still without a number, once 1 to 9 have been
      // used or are taken, and may then give out 1 again. Number 0 is never given out here, and a
      // disk that finds all nine taken gets none.
      for (bool reuse : {false, true}) {
        for (int n = 1; e.diskNumber < 0 && n <= kMaxDiskNumber; ++n) {
          // The registry is asked as well, because others may have mapped a number directly, and
          // that mapping must not be overwritten.
          if (s.numbered.count(n) || DiskPath(n) || (!reuse && s.used.count(n))) continue;
          s.numbered[n] = e.text;
          s.used.insert(n);
          MapDisk(n, e.text);
          e.diskNumber = n;
        }
      }
    }
  }
}

}  // namespace

void SetUdevSource(std::shared_ptr<IUdevSource> source) {
  DriveState& s = State();
  std::lock_guard guard(s.lock);
  s.source = std::move(source);
  // Unmaps just the numbers given out by this module; other entries in the registry stay. With
  // `used` cleared too, numbering starts again from 1.
  for (const auto& [n, node] : s.numbered) UnmapDisk(n);
  s.numbered.clear();
  s.used.clear();
}

void SetMountTables(const std::string& mountinfo, const std::string& swaps) {
  DriveState& s = State();
  std::lock_guard guard(s.lock);
  s.mountinfo = mountinfo;
  s.swaps = swaps;
}

namespace {

// The mounts and swap areas present now, from the tables in use.
struct MountTables {
  std::vector<MountEntry> mounts;
  std::vector<std::string> swaps;
};
MountTables ReadMountTables() {
  std::string mountinfo, swaps;
  {
    // Only the paths are copied under the lock; the tables are read after it is released, so slow
    // reading does not hold up other threads.
    DriveState& s = State();
    std::lock_guard guard(s.lock);
    mountinfo = s.mountinfo;
    swaps = s.swaps;
  }
  return {ReadMountInfo(mountinfo), ReadSwaps(swaps)};
}

}  // namespace

bool EnumerateDrives(DriveLists* out) {
  *out = DriveLists{};
  const auto devices = Source()->EnumerateBlockDevices();
  const MountTables tables = ReadMountTables();
  *out = ClassifyDrives(devices, tables.mounts, tables.swaps);
  Number(out);
  // False means that no block device was reported at all. Disks that exist but may not be offered
  // give empty lists and true.
  return !devices.empty();
}

bool GetPhysicalDriveNumber(const std::string& driveText, int* disk, int* partition) {
  DriveLists lists;
  (void)EnumerateDrives(&lists);  // empty lists offer no disk, which the search below reports
  const auto devices = Source()->EnumerateBlockDevices();
  // A folder names the disk of the file system it lies on.
  unsigned major = 0, minor = 0;
  struct stat st {};
  // st_dev is the device number of the file system holding the folder, normally that of a
  // partition. A device node is not a folder, leaves major at 0 and is matched by its text.
  if (stat(driveText.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    major = ::major(st.st_dev);
    minor = ::minor(st.st_dev);
  }
  const BlockDeviceRecord* rec = nullptr;
  for (const auto& d : devices)
    if ((major == 0 && d.devnode == driveText) || (major != 0 && d.major == major && d.minor == minor)) rec = &d;
  if (!rec) return false;
  // Numbers belong to whole disks, so a partition is looked up through its parent; if the parent
  // has no record, the empty name matches no entry and the call fails.
  const std::string diskNode = rec->isPartition ? [&] {
    const auto* parent = BySysname(devices, rec->parent);
    return parent ? parent->devnode : std::string();
  }() : rec->devnode;
  for (auto* list : {&lists.removable, &lists.local})
    for (const auto& e : *list)
      if (e.text == diskNode && e.diskNumber >= 0) {
        if (disk) *disk = e.diskNumber;
        // 0 stands for the whole disk, so a partition whose PARTN is missing or unreadable is
        // reported as 1. For /dev/sdb2 this gives the number of sdb and partition 2.
        if (partition) *partition = rec->isPartition ? std::max(1, std::atoi(rec->Property("PARTN").c_str())) : 0;
        return true;
      }
  return false;
}

// Looks without numbering: the registry and the numbers already given out stay as they are.
std::optional<DiskInspection> InspectDisk(const std::string& devnode, const std::string& programFolder) {
  const auto devices = Source()->EnumerateBlockDevices();
  const MountTables tables = ReadMountTables();
  return InspectDisk(devices, tables.mounts, tables.swaps, devnode, programFolder);
}

// Because the disks are enumerated anew, the number of a pulled disk finds nothing unless it has
// since been given to another.
std::optional<DriveEntry> FindDrive(int diskNumber) {
  DriveLists lists;
  (void)EnumerateDrives(&lists);  // empty lists find no drive
  for (auto* list : {&lists.removable, &lists.local})
    for (const auto& e : *list)
      if (e.diskNumber == diskNumber) return e;
  return std::nullopt;
}
