/*
 * Sorts block device events into arrivals and removals, using the disk's size to tell which way a
 * media change went.
 */
#include "platform/CardEvents.h"

namespace {
// A size that is absent or made of zeros alone, such as "0", means no medium.
bool HasMedium(const BlockDeviceRecord& d) {
  const std::string size = d.Attribute("size");
  return !size.empty() && size.find_first_not_of('0') != std::string::npos;
}
}  // namespace

CardEvent ClassifyBlockEvent(const BlockDeviceEvent& ev) {
  CardEvent out;
  out.devnode = ev.device.devnode;
  if (ev.device.isPartition) return out;
  if (ev.action == "remove") {
    out.kind = CardEventKind::Removal;
  } else if (ev.action == "add") {
    if (HasMedium(ev.device)) out.kind = CardEventKind::Arrival;
  } else if (ev.action == "change" && ev.device.Property("DISK_MEDIA_CHANGE") == "1") {
    out.kind = HasMedium(ev.device) ? CardEventKind::Arrival : CardEventKind::Removal;
  }
  return out;
}
