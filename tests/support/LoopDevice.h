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

  // Empty on success, else the reason.
  std::string Attach(const std::string& imagePath);
  const std::string& device() const { return m_device; }

 private:
  std::string m_device;
};
