#include "platform/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Appends are gathered to this size before they go to the file.
constexpr std::size_t kBufferBytes = 1 << 20;

bool WriteAll(int fd, const char* p, std::size_t length, std::int64_t offset, int* error) {
  std::size_t done = 0;
  while (done < length) {
    const ssize_t n = ::pwrite(fd, p + done, length - done, offset + std::int64_t(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *error = n < 0 ? errno : ENOSPC;
      return false;
    }
    done += std::size_t(n);
  }
  return true;
}
}  // namespace

std::string TemporaryPathFor(const std::string& finalPath) { return finalPath + ".partial"; }

AtomicFile::~AtomicFile() { Abandon(); }

bool AtomicFile::Create(const std::string& finalPath) {
  Abandon();
  m_final = finalPath;
  m_temp = TemporaryPathFor(finalPath);
  m_size = m_flushed = 0;
  m_error = 0;
  m_fd = ::open(m_temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (m_fd < 0) return Fail(errno, "create");
  m_buffer.reserve(kBufferBytes);
  return true;
}

bool AtomicFile::Fail(int error, const char* operation) {
  if (m_error == 0) {
    m_error = error ? error : EIO;
    m_operation = operation;
  }
  return false;
}

bool AtomicFile::Flush() {
  if (m_error) return false;
  if (m_buffer.empty()) return true;
  int error = 0;
  if (!WriteAll(m_fd, m_buffer.data(), m_buffer.size(), m_flushed, &error)) return Fail(error, "write");
  m_flushed += std::int64_t(m_buffer.size());
  m_buffer.clear();
  return true;
}

bool AtomicFile::Write(const void* data, std::size_t length) {
  if (m_fd < 0) return Fail(EBADF, "write");
  if (m_error) return false;
  const auto* p = static_cast<const char*>(data);
  if (m_buffer.size() + length > kBufferBytes && !Flush()) return false;
  if (length >= kBufferBytes) {
    int error = 0;
    if (!WriteAll(m_fd, p, length, m_flushed, &error)) return Fail(error, "write");
    m_flushed += std::int64_t(length);
  } else {
    m_buffer.insert(m_buffer.end(), p, p + length);
  }
  m_size += std::int64_t(length);
  return true;
}

bool AtomicFile::WriteAt(const void* data, std::size_t length, std::int64_t offset) {
  if (m_fd < 0) return Fail(EBADF, "write");
  if (offset < 0 || offset + std::int64_t(length) > m_size) return Fail(EINVAL, "write");
  if (!Flush()) return false;
  int error = 0;
  if (!WriteAll(m_fd, static_cast<const char*>(data), length, offset, &error)) return Fail(error, "write");
  return true;
}

bool AtomicFile::Commit() {
  if (m_fd < 0) return Fail(EBADF, "close");
  bool ok = Flush();
  if (ok && ::fsync(m_fd) != 0) ok = Fail(errno, "flush");
  if (::close(m_fd) != 0 && ok) ok = Fail(errno, "close");
  m_fd = -1;
  if (ok && ::rename(m_temp.c_str(), m_final.c_str()) != 0) ok = Fail(errno, "rename");
  if (!ok) ::unlink(m_temp.c_str());
  m_buffer.clear();
  m_buffer.shrink_to_fit();
  return ok;
}

void AtomicFile::Abandon() {
  if (m_fd < 0) return;
  ::close(m_fd);
  m_fd = -1;
  ::unlink(m_temp.c_str());
  m_buffer.clear();
  m_buffer.shrink_to_fit();
}

std::string AtomicFile::LastErrorText() const {
  if (!m_error) return {};
  return std::string("Cannot ") + m_operation + " " + m_final + ": " + std::strerror(m_error);
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0 || errno == ENOENT; }

bool ReplaceFile(const std::string& from, const std::string& to, std::string* error) {
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  if (error) *error = "Cannot rename " + from + " to " + to + ": " + std::strerror(errno);
  return false;
}

bool CreatePathFolders(const std::string& path, std::string* error) {
  for (std::size_t i = 1; i < path.size(); ++i) {
    if (path[i] != '/' || path[i - 1] == '/') continue;
    const std::string folder = path.substr(0, i);
    if (::mkdir(folder.c_str(), 0755) == 0) continue;
    const int e = errno;
    struct stat st{};
    if (e == EEXIST && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
    if (error) {
      *error = "Cannot create the folder " + folder + ": " +
               (e == EEXIST ? std::string("a file of that name is in the way") : std::strerror(e));
    }
    return false;
  }
  return true;
}
