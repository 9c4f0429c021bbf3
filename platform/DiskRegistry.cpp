/*
 * Keeps a fixed table from disk numbers to device nodes behind one lock; an empty entry means
 * unmapped, which is how UnmapDisk and DiskPath agree.
 */
#include "platform/DiskRegistry.h"

#include <array>
#include <mutex>

namespace {
std::mutex g_lock;
std::array<std::string, kMaxDiskNumber + 1> g_disks;  // guarded by g_lock
bool InRange(int number) { return number >= 0 && number <= kMaxDiskNumber; }
}  // namespace

void MapDisk(int number, const std::string& devicePath) {
  if (!InRange(number)) return;
  std::lock_guard lock(g_lock);
  g_disks[std::size_t(number)] = devicePath;
}

void UnmapDisk(int number) { MapDisk(number, std::string()); }

void ClearDisks() {
  std::lock_guard lock(g_lock);
  for (auto& d : g_disks) d.clear();
}

std::optional<std::string> DiskPath(int number) {
  if (!InRange(number)) return std::nullopt;
  std::lock_guard lock(g_lock);
  const std::string& path = g_disks[std::size_t(number)];
  if (path.empty()) return std::nullopt;
  // The copy is made while the lock is still held, so a later MapDisk cannot change it.
  return path;
}
