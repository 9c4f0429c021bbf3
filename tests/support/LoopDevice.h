#pragma once
// An image file attached as a loop block device for the life of the object.
// Needs root; Attach() says why it could not attach so a test can skip.

#include <cstdint>
#include <string>

class LoopDevice {
 public:
  LoopDevice() = default;
  ~LoopDevice();
  LoopDevice(const LoopDevice&) = delete;
  LoopDevice& operator=(const LoopDevice&) = delete;

  // Empty on success, else the reason. A read-only device refuses to be
  // opened for writing. With `offset` and `sizeLimit` the device shows only
  // that part of the image (a partition inside a disk image).
  std::string Attach(const std::string& imagePath, bool readOnly = false, std::int64_t offset = 0,
                     std::int64_t sizeLimit = 0);
  // Detaches the image and attaches `imagePath` at the same node, as when
  // another card goes into the same reader. Empty on success.
  std::string Reattach(const std::string& imagePath);
  const std::string& device() const { return m_device; }

 private:
  std::string m_device;
};
