#include "platform/FatFormat.h"

#include <unistd.h>

#include "platform/ChildProcess.h"

namespace {

// mkfs.fat lives in sbin, which a user's PATH often leaves out.
std::string MkfsFat() {
  for (const char* path : {"/usr/sbin/mkfs.fat", "/sbin/mkfs.fat"})
    if (access(path, X_OK) == 0) return path;
  return "mkfs.fat";
}

}  // namespace

bool MakeFat32(const FatVolume& v, std::string* error) {
  const std::int64_t kib = v.sectors * v.sectorSize / 1024;
  // -I: the disk is whole and holds a partition table of ours; the checks
  // mkfs.fat would make on it (mounted, partitioned) were made before.
  const ChildResult r = RunChild({MkfsFat(), "-F", "32", "-I", "-S", std::to_string(v.sectorSize),
                                  "--offset=" + std::to_string(v.firstSector), "-h", std::to_string(v.firstSector),
                                  v.device, std::to_string(kib)});
  if (r.Ok()) return true;
  if (!r.started)
    *error = "mkfs.fat could not be run (is the package dosfstools installed?)";
  else
    *error = "mkfs.fat failed on " + v.device + ": " + FirstOutputLine(r);
  return false;
}
