#include "player/core/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

void SetError(std::string* error, const std::string& what, const std::string& path, int err) {
  if (error) *error = "cannot " + what + " " + path + (err ? std::string(": ") + std::strerror(err) : "");
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    done += std::size_t(n);
  }
  return true;
}

// The rename is only durable once the folder itself is flushed; some file
// systems (vfat among them) refuse fsync on a folder, which is no failure.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

}  // namespace

FileRead ReadWholeFile(const std::string& path, std::string* bytes, std::int64_t maxBytes, std::string* error) {
  bytes->clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return FileRead::kMissing;
    SetError(error, "open", path, errno);
    return FileRead::kError;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    SetError(error, "read", path, S_ISDIR(st.st_mode) ? EISDIR : errno);
    ::close(fd);
    return FileRead::kError;
  }
  if (st.st_size > maxBytes) {
    if (error) *error = path + " is larger than " + std::to_string(maxBytes) + " bytes";
    ::close(fd);
    return FileRead::kError;
  }
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      SetError(error, "read", path, errno);
      ::close(fd);
      bytes->clear();
      return FileRead::kError;
    }
    if (n == 0) break;
    bytes->append(buf, std::size_t(n));
    if (std::int64_t(bytes->size()) > maxBytes) {  // grew while we read it
      if (error) *error = path + " is larger than " + std::to_string(maxBytes) + " bytes";
      ::close(fd);
      bytes->clear();
      return FileRead::kError;
    }
  }
  ::close(fd);
  return FileRead::kOk;
}

bool ReadFilePrefix(const std::string& path, std::size_t count, std::string* bytes) {
  bytes->clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  bytes->resize(count);
  std::size_t done = 0;
  bool ok = true;
  while (done < count) {
    const ssize_t n = ::read(fd, bytes->data() + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    done += std::size_t(n);
  }
  ::close(fd);
  bytes->resize(done);
  return ok;
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error) {
  const std::string folder = FolderOf(path);
  const auto slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string temp = folder + "/." + name + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    SetError(error, "create a file in", folder, errno);
    return false;
  }
  struct stat old {};
  mode_t mode = 0644;
  if (::stat(path.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  bool ok = WriteAll(fd, bytes);
  int err = ok ? 0 : errno;
  const char* what = "write";
  if (ok && ::fchmod(fd, mode) != 0 && errno != EPERM) {  // vfat takes no modes
    ok = false;
    err = errno;
  }
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    err = errno;
    what = "flush";
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    err = errno;
    what = "replace";
  }
  if (!ok) {
    ::unlink(temp.c_str());
    SetError(error, what, path, err);
    return false;
  }
  SyncFolder(folder);
  return true;
}

bool EnsureFolder(const std::string& path, std::string* error) {
  if (::mkdir(path.c_str(), 0777) == 0) return true;
  const int err = errno;
  struct stat st {};
  if (err == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
  SetError(error, "create the folder", path, err == EEXIST ? ENOTDIR : err);
  return false;
}
