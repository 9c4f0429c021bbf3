// The mount and swap tables as the kernel could write them, whatever the
// bytes, through the parsers and the drive lists built on them.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/DriveList.h"

namespace {
BlockDeviceRecord Disk(const char* name, unsigned major, unsigned minor, const char* removable) {
  BlockDeviceRecord d;
  d.sysname = name;
  d.devnode = std::string("/dev/") + name;
  d.major = major;
  d.minor = minor;
  d.attributes["size"] = "1000000";
  d.attributes["removable"] = removable;
  return d;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::size_t split = text.find('\f');
  const std::string_view mountinfo = text.substr(0, split);
  const std::string_view swaps = split == std::string_view::npos ? std::string_view() : text.substr(split + 1);
  std::vector<BlockDeviceRecord> devices = {Disk("sda", 8, 0, "0"), Disk("sdb", 8, 16, "1")};
  BlockDeviceRecord part = Disk("sdb1", 8, 17, "1");
  part.isPartition = true;
  part.parent = "sdb";
  devices.push_back(part);
  BlockDeviceRecord dm = Disk("dm-0", 254, 0, "0");
  dm.slaves = {"sdb1", "dm-0"};  // a loop in the slaves must not hang the walk
  devices.push_back(dm);
  const DriveLists lists = ClassifyDrives(devices, ParseMountInfo(mountinfo), ParseSwaps(swaps));
  (void)lists;
  return 0;
}
