#pragma once
// An image file attached as a loop block device for the life of the object.
// Needs root; Attach() says why it could not attach so a test can skip.

#include <string>

class LoopDevice {
 public:
  LoopDevice() = default;
  ~LoopDevice();
  LoopDevice(const LoopDevice&) = delete;
  LoopDevice& operator=(const LoopDevice&) = delete;

  // Empty on success, else the reason. A read-only device refuses to be
  // opened for writing.
  std::string Attach(const std::string& imagePath, bool readOnly = false);
  const std::string& device() const { return m_device; }

 private:
  std::string m_device;
};
