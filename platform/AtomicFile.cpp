#include "platform/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

namespace {
// Appends are gathered to this size before they go to the file.
constexpr std::size_t kBufferBytes = 1 << 20;
// Temporary names tried before a create gives up (each taken one is skipped).
constexpr int kNameAttempts = 100;
constexpr std::string_view kTempSuffix = ".partial";

// The temporary files this process is writing now, so that cleaning a
// folder never removes one of them. Guarded by its mutex; any thread.
struct OpenTemporaries {
  std::mutex lock;
  std::set<std::string> paths;
};
OpenTemporaries& Open() {
  static OpenTemporaries open;
  return open;
}
// False when the path is one of this process's already.
bool Register(const std::string& path) {
  std::lock_guard<std::mutex> guard(Open().lock);
  return Open().paths.insert(path).second;
}
void Unregister(const std::string& path) {
  std::lock_guard<std::mutex> guard(Open().lock);
  Open().paths.erase(path);
}
// Under the registry's lock, so that no write of this process can take the
// name between the look and the removal.
void RemoveUnlessOpenHere(const std::string& path) {
  std::lock_guard<std::mutex> guard(Open().lock);
  if (Open().paths.count(path) == 0) ::unlink(path.c_str());
}

std::string NameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// ".<name>.<pid>-<attempt>.partial", the name cut so the whole stays a
// valid file name.
std::string TemporaryPathFor(const std::string& finalPath, int attempt) {
  const std::string tail = "." + std::to_string(::getpid()) + "-" + std::to_string(attempt) + std::string(kTempSuffix);
  std::string name = NameOf(finalPath);
  const std::size_t room = NAME_MAX - 1 - tail.size();
  if (name.size() > room) name.resize(room);
  const std::string folder = FolderOf(finalPath);
  return (folder == "/" ? "" : folder) + "/." + name + tail;
}

// The writer's process id from a temporary file's name; 0 when not ours.
long WriterOf(std::string_view name) {
  if (name.size() <= kTempSuffix.size() + 1 || name.front() != '.' ||
      name.substr(name.size() - kTempSuffix.size()) != kTempSuffix)
    return 0;
  name.remove_suffix(kTempSuffix.size());
  const auto dash = name.rfind('-');
  const auto dot = name.rfind('.', dash);
  if (dash == std::string_view::npos || dot == std::string_view::npos || dot == 0 || dash == name.size() - 1)
    return 0;
  const auto digits = [](std::string_view s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
  };
  const std::string_view pid = name.substr(dot + 1, dash - dot - 1);
  if (!digits(pid) || !digits(name.substr(dash + 1)) || pid.size() > 9) return 0;
  return std::strtol(std::string(pid).c_str(), nullptr, 10);
}

bool ProcessAlive(long pid) { return ::kill(pid_t(pid), 0) == 0 || errno == EPERM; }

// Removes the temporary files of writes that can no longer finish: of a
// process that is gone, or of this one but no longer open here.
void RemoveStaleTemporaries(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  const long self = ::getpid();
  while (const dirent* entry = ::readdir(dir)) {
    const long writer = WriterOf(entry->d_name);
    if (writer == 0) continue;
    const std::string path = (folder == "/" ? "" : folder) + "/" + entry->d_name;
    if (writer == self)
      RemoveUnlessOpenHere(path);
    else if (!ProcessAlive(writer))
      ::unlink(path.c_str());
  }
  ::closedir(dir);
}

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

// The rename is only durable once the folder itself is flushed; some file
// systems (vfat among them) refuse fsync on a folder, which is no failure.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

std::string Reason(int error) { return std::strerror(error); }
}  // namespace

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool IsTemporaryFileName(std::string_view name) { return WriterOf(name) != 0; }

AtomicFile::~AtomicFile() { Abandon(); }

bool AtomicFile::Create(const std::string& finalPath) {
  Abandon();
  m_final = finalPath;
  m_size = m_flushed = 0;
  m_error = 0;
  m_operation = "";
  int error = EEXIST;
  // New and never through a link: a name someone else placed is skipped.
  // Each name is registered before it exists: another thread cleaning the
  // folder in between would otherwise take the new file for a stale one.
  for (int attempt = 0; attempt < kNameAttempts && m_fd < 0 && error == EEXIST; ++attempt) {
    m_temp = TemporaryPathFor(finalPath, attempt);
    if (!Register(m_temp)) continue;  // error stays EEXIST: the next name
    m_fd = ::open(m_temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    error = m_fd < 0 ? errno : 0;
    if (m_fd < 0) Unregister(m_temp);
  }
  if (m_fd < 0) {
    m_temp.clear();
    return Fail(error, "create");
  }
  RemoveStaleTemporaries(FolderOf(m_temp));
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
  if (offset < 0) return Fail(EINVAL, "write");
  if (!Flush()) return false;
  int error = 0;
  if (!WriteAll(m_fd, static_cast<const char*>(data), length, offset, &error)) return Fail(error, "write");
  const std::int64_t end = offset + std::int64_t(length);
  if (end > m_size) m_size = m_flushed = end;
  return true;
}

void AtomicFile::StartWriteback(std::int64_t offset, std::int64_t length) {
  if (m_fd >= 0 && Flush()) ::sync_file_range(m_fd, offset, length, SYNC_FILE_RANGE_WRITE);
}

void AtomicFile::Close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  m_buffer.clear();
  m_buffer.shrink_to_fit();
}

bool AtomicFile::Commit() {
  if (m_fd < 0) return Fail(EBADF, "close");
  bool ok = Flush();
  struct stat old{};
  if (ok && ::stat(m_final.c_str(), &old) == 0 && ::fchmod(m_fd, old.st_mode & 07777) != 0 && errno != EPERM)
    ok = Fail(errno, "write");  // vfat takes no modes: EPERM is no failure
  if (ok && ::fsync(m_fd) != 0) ok = Fail(errno, "flush");
  if (::close(m_fd) != 0 && ok) ok = Fail(errno, "close");
  m_fd = -1;
  if (ok && ::rename(m_temp.c_str(), m_final.c_str()) != 0) ok = Fail(errno, "replace");
  if (!ok) ::unlink(m_temp.c_str());
  Unregister(m_temp);
  Close();
  if (ok) SyncFolder(FolderOf(m_final));
  return ok;
}

void AtomicFile::Abandon() {
  if (m_fd < 0) return;
  Close();
  ::unlink(m_temp.c_str());
  Unregister(m_temp);
}

std::string AtomicFile::LastError() const {
  if (!m_error) return {};
  return std::string("Cannot ") + m_operation + " " + m_final + ": " + Reason(m_error);
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error) {
  AtomicFile file;
  if (file.Create(path) && file.Write(bytes.data(), bytes.size()) && file.Commit()) return true;
  if (error) *error = file.LastError();
  return false;
}

namespace {
// An open plain file for reading, or the reason there is none.
int OpenPlainFile(const std::string& path, int* error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *error = errno;
    return -1;
  }
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    *error = S_ISDIR(st.st_mode) ? EISDIR : (errno ? errno : EINVAL);
    ::close(fd);
    return -1;
  }
  return fd;
}

std::string TooLarge(const std::string& path, std::int64_t maxBytes) {
  return path + " is larger than " + std::to_string(maxBytes) + " bytes";
}
}  // namespace

FileRead ReadWholeFile(const std::string& path, std::string* bytes, std::int64_t maxBytes, std::string* error) {
  bytes->clear();
  int openError = 0;
  const int fd = OpenPlainFile(path, &openError);
  if (fd < 0) {
    if (openError == ENOENT || openError == ENOTDIR) return FileRead::kMissing;
    if (error) *error = "Cannot read " + path + ": " + Reason(openError);
    return FileRead::kError;
  }
  struct stat st{};
  FileRead result = FileRead::kOk;
  if (::fstat(fd, &st) == 0 && st.st_size > maxBytes) {
    if (error) *error = TooLarge(path, maxBytes);
    result = FileRead::kError;
  }
  char buf[65536];
  while (result == FileRead::kOk) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (error) *error = "Cannot read " + path + ": " + Reason(errno);
      result = FileRead::kError;
    }
    if (n <= 0) break;
    bytes->append(buf, std::size_t(n));
    if (std::int64_t(bytes->size()) > maxBytes) {  // grew while we read it
      if (error) *error = TooLarge(path, maxBytes);
      result = FileRead::kError;
    }
  }
  ::close(fd);
  if (result != FileRead::kOk) bytes->clear();
  return result;
}

bool ReadFilePrefix(const std::string& path, std::size_t count, std::string* bytes) {
  bytes->clear();
  int error = 0;
  const int fd = OpenPlainFile(path, &error);
  if (fd < 0) return false;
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

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0 || errno == ENOENT; }

namespace {
bool MakeOneFolder(const std::string& folder, std::string* error) {
  if (::mkdir(folder.c_str(), 0777) == 0) return true;
  const int e = errno;
  struct stat st{};
  if (e == EEXIST && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
  if (error) {
    *error = "Cannot create the folder " + folder + ": " +
             (e == EEXIST ? std::string("a file of that name is in the way") : Reason(e));
  }
  return false;
}
}  // namespace

bool CreateFolder(const std::string& folder, FolderParents parents, std::string* error) {
  if (parents == FolderParents::kCreate) {
    for (std::size_t i = 1; i < folder.size(); ++i) {
      if (folder[i] == '/' && folder[i - 1] != '/' && !MakeOneFolder(folder.substr(0, i), error)) return false;
    }
  }
  return MakeOneFolder(folder, error);
}
