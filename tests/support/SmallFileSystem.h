#pragma once
// A size-limited tmpfs mounted on a fresh folder for the life of the object,
// for tests of what happens when a disk fills up or cannot be written.
// Needs root; Mount() says why it could not mount so a test can skip.

#include <cstdint>
#include <string>

class SmallFileSystem {
 public:
  SmallFileSystem() = default;
  ~SmallFileSystem();
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  // Empty on success, else the reason. A read-only one stays empty.
  std::string Mount(std::int64_t bytes, bool readOnly = false);
  const std::string& path() const { return m_path; }
  std::string File(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
  bool m_mounted = false;
};
