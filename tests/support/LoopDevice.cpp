/*
 * Runs losetup to attach an image and keeps the node it prints, which the destructor detaches. An
 * empty m_device means that nothing is attached, and each step keeps to that.
 */
#include "tests/support/LoopDevice.h"

#include <unistd.h>

#include "tests/support/RunProgram.h"

LoopDevice::~LoopDevice() {
  if (!m_device.empty()) RunProgram({"losetup", "-d", m_device});
}

std::string LoopDevice::Attach(const std::string& imagePath, bool readOnly, std::int64_t offset,
                               std::int64_t sizeLimit) {
  if (geteuid() != 0) return "loop devices need root";
  if (!ProgramExists("losetup")) return "losetup is not installed";
  std::vector<std::string> argv = {"losetup", "-f", "--show"};
  if (readOnly) argv.push_back("-r");
  // Zero leaves the option out, so the device starts at the image's first byte.
  if (offset > 0) argv.insert(argv.end(), {"-o", std::to_string(offset)});
  if (sizeLimit > 0) argv.insert(argv.end(), {"--sizelimit", std::to_string(sizeLimit)});
  argv.push_back(imagePath);
  ProgramResult r = RunProgram(argv);
  if (r.exitCode != 0) return "losetup failed: " + r.output;
  while (!r.output.empty() && (r.output.back() == '\n' || r.output.back() == ' ')) r.output.pop_back();
  // Only a path under /dev/ is kept, since m_device is later handed to `losetup -d`.
  if (r.output.rfind("/dev/", 0) != 0) return "losetup printed no device: " + r.output;
  m_device = r.output;
  return {};
}

std::string LoopDevice::Reattach(const std::string& imagePath) {
  if (m_device.empty()) return "nothing is attached";
  // When detaching fails, m_device is kept and the destructor tries again. The offset, size limit
  // and read-only choice given to Attach() are not carried over.
  if (const ProgramResult r = RunProgram({"losetup", "-d", m_device}); r.exitCode != 0)
    return "losetup -d failed: " + r.output;
  // Another program may take the freed node first; then the test cannot go on.
  if (const ProgramResult r = RunProgram({"losetup", m_device, imagePath}); r.exitCode != 0) {
    const std::string why = "losetup could not attach at " + m_device + " again: " + r.output;
    // Forgotten, so that the destructor does not detach a node which may now be another program's.
    m_device.clear();
    return why;
  }
  return {};
}
