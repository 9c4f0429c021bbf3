/*
 * Keeps a memfd that readers open through its /proc/self/fd path, which works until the destructor
 * closes the descriptor.
 */
#include "fuzz/FuzzFile.h"

#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

FuzzFile::FuzzFile() {
  m_fd = memfd_create("fuzz-card", 0);
  if (m_fd < 0) std::abort();
  m_path = "/proc/self/fd/" + std::to_string(m_fd);
}

FuzzFile::~FuzzFile() { close(m_fd); }

void FuzzFile::Reset(std::int64_t length) {
  // Cutting to zero first drops the previous input's bytes.
  if (ftruncate(m_fd, 0) != 0 || ftruncate(m_fd, length) != 0) std::abort();
}

void FuzzFile::WriteAt(std::int64_t offset, const void* data, std::size_t n) {
  if (pwrite(m_fd, data, n, offset) != ssize_t(n)) std::abort();
}
