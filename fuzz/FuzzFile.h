#pragma once
// An in-memory file the readers open by path, rewritten for every input.

#include <cstddef>
#include <cstdint>
#include <string>

class FuzzFile {
 public:
  FuzzFile();
  ~FuzzFile();
  // Empties the file and sets its length (holes read as zeros).
  void Reset(std::int64_t length);
  void WriteAt(std::int64_t offset, const void* data, std::size_t n);
  const std::string& path() const { return m_path; }

 private:
  int m_fd = -1;
  std::string m_path;
};
