/*
 * Lists block devices and receives their change events through libudev, turning both into the same
 * plain record. RecordOf does that conversion for the enumerating source and the event source
 * alike, copying the strings so that a record outlives the udev object it came from. Each source
 * owns its own udev context and releases it on destruction. When udev cannot be reached, the
 * enumeration is empty and the event source yields no events.
 */
#include "platform/UdevSource.h"

#include <libudev.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>

// A missing key and an empty value look the same to the caller.
std::string BlockDeviceRecord::Property(const std::string& key) const {
  const auto it = properties.find(key);
  return it == properties.end() ? std::string() : it->second;
}

std::string BlockDeviceRecord::Attribute(const std::string& key) const {
  const auto it = attributes.find(key);
  return it == attributes.end() ? std::string() : it->second;
}

namespace {

// libudev returns null for absent values, and a std::string must not be built from null.
std::string Text(const char* s) { return s ? std::string(s) : std::string(); }

void CopyAttribute(udev_device* dev, const char* name, BlockDeviceRecord* r) {
  if (const char* v = udev_device_get_sysattr_value(dev, name)) r->attributes[name] = v;
}

// Names the devices this one is built on, as a dm or md device is. With the error code, a missing
// directory gives an empty list instead of an exception.
std::vector<std::string> Slaves(const std::string& syspath) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(syspath + "/slaves", ec))
    out.push_back(e.path().filename().string());
  return out;
}

BlockDeviceRecord RecordOf(udev_device* dev) {
  BlockDeviceRecord r;
  r.sysname = Text(udev_device_get_sysname(dev));
  r.devnode = Text(udev_device_get_devnode(dev));
  r.isPartition = Text(udev_device_get_devtype(dev)) == "partition";
  const dev_t num = udev_device_get_devnum(dev);
  r.major = major(num);
  r.minor = minor(num);
  if (r.isPartition) {
    // The parent object belongs to dev and is released with it, so it must not be unreferenced
    // here.
    if (udev_device* disk = udev_device_get_parent_with_subsystem_devtype(dev, "block", "disk"))
      r.parent = Text(udev_device_get_sysname(disk));
  }
  struct udev_list_entry* entry = nullptr;
  udev_list_entry_foreach(entry, udev_device_get_properties_list_entry(dev)) {
    r.properties[Text(udev_list_entry_get_name(entry))] = Text(udev_list_entry_get_value(entry));
  }
  CopyAttribute(dev, "removable", &r);
  CopyAttribute(dev, "size", &r);
  CopyAttribute(dev, "ro", &r);
  r.attributes["devpath"] = Text(udev_device_get_devpath(dev));
  // The card type is an attribute of the mmc ancestor, not of the block device, so it is looked up
  // there and stored under a key of its own. Devices without such an ancestor have no "mmc_type"
  // entry.
  if (udev_device* mmc = udev_device_get_parent_with_subsystem_devtype(dev, "mmc", nullptr))
    if (const char* type = udev_device_get_sysattr_value(mmc, "type")) r.attributes["mmc_type"] = type;
  if (const char* syspath = udev_device_get_syspath(dev)) r.slaves = Slaves(syspath);
  return r;
}

class SystemUdevSource : public IUdevSource {
 public:
  SystemUdevSource() : m_udev(udev_new()) {}
  ~SystemUdevSource() override {
    if (m_udev) udev_unref(m_udev);
  }
  std::vector<BlockDeviceRecord> EnumerateBlockDevices() override {
    std::vector<BlockDeviceRecord> out;
    if (!m_udev) return out;
    udev_enumerate* e = udev_enumerate_new(m_udev);
    if (!e) return out;
    udev_enumerate_add_match_subsystem(e, "block");
    udev_enumerate_scan_devices(e);
    struct udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(e)) {
      udev_device* dev = udev_device_new_from_syspath(m_udev, udev_list_entry_get_name(entry));
      if (!dev) continue;
      out.push_back(RecordOf(dev));
      // Every device object created in the loop is released in the same pass; the record no longer
      // needs it.
      udev_device_unref(dev);
    }
    udev_enumerate_unref(e);
    return out;
  }

 private:
  udev* m_udev;
};

class SystemBlockEventSource : public IBlockEventSource {
 public:
  explicit SystemBlockEventSource(std::string* error) : m_udev(udev_new()) {
    if (!m_udev) {
      *error = "cannot reach udev";
      return;
    }
    // With no udev daemon to relay them, listen to the kernel's events.
    const bool daemon = access("/run/udev/control", F_OK) == 0;
    m_monitor = udev_monitor_new_from_netlink(m_udev, daemon ? "udev" : "kernel");
    // The null test must come first, as the later calls use the monitor. The filter is set before
    // receiving starts, so events of other subsystems are not queued. On failure the monitor is
    // dropped, which makes Fd() return -1.
    if (!m_monitor || udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "block", nullptr) < 0 ||
        udev_monitor_enable_receiving(m_monitor) < 0) {
      *error = "cannot listen to device events (udev monitor)";
      if (m_monitor) udev_monitor_unref(m_monitor);
      m_monitor = nullptr;
    }
  }
  ~SystemBlockEventSource() override {
    // The monitor was created from the context, so it is released first.
    if (m_monitor) udev_monitor_unref(m_monitor);
    if (m_udev) udev_unref(m_udev);
  }
  int Fd() const override { return m_monitor ? udev_monitor_get_fd(m_monitor) : -1; }
  std::optional<BlockDeviceEvent> Receive() override {
    if (!m_monitor) return std::nullopt;
    udev_device* dev = udev_monitor_receive_device(m_monitor);
    // Null means no event could be read, so a caller must expect an empty result even after the
    // descriptor signalled.
    if (!dev) return std::nullopt;
    BlockDeviceEvent ev{Text(udev_device_get_action(dev)), RecordOf(dev)};
    udev_device_unref(dev);
    return ev;
  }

 private:
  udev* m_udev;
  udev_monitor* m_monitor = nullptr;
};

}  // namespace

std::unique_ptr<IUdevSource> MakeSystemUdevSource() { return std::make_unique<SystemUdevSource>(); }

// An object is returned even when setup failed; the caller tells by a non-empty error or an Fd()
// of -1. On success the error string is cleared.
std::unique_ptr<IBlockEventSource> MakeSystemBlockEventSource(std::string* error) {
  std::string why;
  auto source = std::make_unique<SystemBlockEventSource>(&why);
  if (error) *error = why;
  return source;
}
