/*
 * Opens a disk or a plain file through one descriptor and moves bytes at explicit offsets, so no
 * file position carries over between calls. Open finds out whether the path is a block device and
 * what its sector size is; the alignment check, Size and Resize depend on that. Operations leave
 * their name in m_lastOp and a failure's errno in m_lastError, and LastError turns the pair into a
 * sentence, so it has to be asked before the next operation replaces them.
 */
#include "platform/BlockDevice.h"

#include "platform/DiskAccess.h"
#include "platform/ReadPacing.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

// Rounds down to whole cylinders. With 512-byte sectors a cylinder is 255 * 63 * 512 = 8225280
// bytes, so a disk of 31914983424 bytes gives 3880 cylinders and its last 897024 bytes are not
// counted.
DiskGeometry DiskGeometry::FromSize(std::int64_t bytes, std::uint32_t sectorSize) {
  DiskGeometry g;
  g.tracksPerCylinder = 255;
  g.sectorsPerTrack = 63;
  // A sector size of zero would make the divisor below zero.
  g.bytesPerSector = sectorSize ? sectorSize : 512;
  const std::int64_t cylinder =
      std::int64_t(g.tracksPerCylinder) * g.sectorsPerTrack * g.bytesPerSector;
  g.cylinders = bytes > 0 ? bytes / cylinder : 0;
  return g;
}

BlockDevice::~BlockDevice() { Close(); }

bool BlockDevice::Open(const std::string& path, Access access, bool createFile) {
  Close();
  // Set before the open, so that LastError can name the path after a refusal too.
  m_path = path;
  const bool write = access != Access::Read;
  int flags = O_CLOEXEC | (write ? O_RDWR : O_RDONLY);
  if (createFile && write) flags |= O_CREAT;
  // On a block device O_EXCL without O_CREAT asks the kernel for sole use:
  // refused while a partition of it is mounted or held.
  if (access == Access::ReadWriteExclusive && !createFile) flags |= O_EXCL;
  m_fd = ::open(path.c_str(), flags, 0644);
  if (m_fd < 0) {
    m_lastError = errno;
    m_lastOp = write ? "open for writing" : "open for reading";
    return false;
  }
  // Asked of the descriptor, so the answer belongs to what was really opened even if the path
  // changes meanwhile. If the sector size query fails, the 512 that Close put back stays.
  struct stat st{};
  if (::fstat(m_fd, &st) == 0 && S_ISBLK(st.st_mode)) {
    m_isDevice = true;
    int sector = 0;
    if (::ioctl(m_fd, BLKSSZGET, &sector) == 0 && sector >= 512) m_sectorSize = std::uint32_t(sector);
  }
  m_lastError = 0;
  return true;
}

// Keeps the path and the last error, so a failure can still be described after closing.
void BlockDevice::Close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  m_isDevice = false;
  m_sectorSize = 512;
}

std::int64_t BlockDevice::Size() const {
  if (m_fd < 0) return -1;
  // fstat gives no usable length for a block device, so the kernel is asked for it directly.
  if (m_isDevice) {
    std::uint64_t bytes = 0;
    if (::ioctl(m_fd, BLKGETSIZE64, &bytes) != 0) return -1;
    return std::int64_t(bytes);
  }
  struct stat st{};
  if (::fstat(m_fd, &st) != 0) return -1;
  return st.st_size;
}

bool BlockDevice::Geometry(DiskGeometry* out) const {
  const std::int64_t bytes = Size();
  if (bytes < 0) return false;
  *out = DiskGeometry::FromSize(bytes, m_sectorSize);
  return true;
}

bool BlockDevice::DeviceNumber(unsigned* major, unsigned* minor) const {
  struct stat st{};
  if (m_fd < 0 || ::fstat(m_fd, &st) != 0 || !S_ISBLK(st.st_mode)) return false;
  *major = ::major(st.st_rdev);
  *minor = ::minor(st.st_rdev);
  return true;
}

bool BlockDevice::DiskSequence(std::uint64_t* sequence) const {
#ifdef BLKGETDISKSEQ
  return m_fd >= 0 && m_isDevice && ::ioctl(m_fd, BLKGETDISKSEQ, sequence) == 0;
#else
  (void)sequence;
  return false;
#endif
}

// False also covers plain files and a query that failed, so a write can still be refused after it.
bool BlockDevice::IsReadOnly() const {
  int ro = 0;
  return m_fd >= 0 && m_isDevice && ::ioctl(m_fd, BLKROGET, &ro) == 0 && ro != 0;
}

bool BlockDevice::Aligned(std::size_t length, std::int64_t offset) const {
  if (!m_isDevice) return true;
  return offset % m_sectorSize == 0 && length % m_sectorSize == 0;
}

// Loops because pread may deliver less than asked. After a failure the buffer may hold the part
// read so far.
bool BlockDevice::ReadAt(void* buffer, std::size_t length, std::int64_t offset) {
  m_lastOp = "read";
  if (m_fd < 0 || offset < 0 || !Aligned(length, offset)) {
    m_lastError = m_fd < 0 ? EBADF : EINVAL;
    return false;
  }
  PaceRead(length);
  auto* p = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < length) {
    const ssize_t n = ::pread(m_fd, p + done, length - done, offset + std::int64_t(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A result of 0 is the end of the data and sets no errno; the stored 0 together with the
      // name "read" lets LastError say so.
      m_lastError = n < 0 ? errno : 0;
      return false;
    }
    done += std::size_t(n);
  }
  return true;
}

bool BlockDevice::WriteAt(const void* buffer, std::size_t length, std::int64_t offset) {
  m_lastOp = "write";
  if (m_fd < 0 || offset < 0 || !Aligned(length, offset)) {
    m_lastError = m_fd < 0 ? EBADF : EINVAL;
    return false;
  }
  const auto* p = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (done < length) {
    const ssize_t n = ::pwrite(m_fd, p + done, length - done, offset + std::int64_t(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that moved nothing sets no errno either, so a reason is supplied for LastError.
      m_lastError = n < 0 ? errno : ENOSPC;
      return false;
    }
    done += std::size_t(n);
  }
  return true;
}

// Gives no durability: the data is on the medium only after a successful Sync.
void BlockDevice::StartWriteback(std::int64_t offset, std::int64_t length) {
  if (m_fd >= 0) ::sync_file_range(m_fd, offset, length, SYNC_FILE_RANGE_WRITE);
}

void BlockDevice::StartReading(std::int64_t offset, std::int64_t length) {
  if (m_fd >= 0) ::posix_fadvise(m_fd, offset, length, POSIX_FADV_WILLNEED);
}

bool BlockDevice::Sync() {
  m_lastOp = "flush";
  if (m_fd < 0) return false;
  if (::fdatasync(m_fd) != 0) {
    m_lastError = errno;
    return false;
  }
  return true;
}

bool BlockDevice::RereadPartitions() {
  m_lastOp = "reread the partition table of";
  if (m_fd < 0) {
    m_lastError = EBADF;
    return false;
  }
  if (!m_isDevice || ::ioctl(m_fd, BLKRRPART) == 0) return true;
  m_lastError = errno;
  // EINVAL: a disk without partitions (or a partition itself): the kernel
  // holds no table of it that could be stale.
  return m_lastError == EINVAL;
}

bool BlockDevice::Resize(std::int64_t length) {
  m_lastOp = "resize";
  if (m_fd < 0 || m_isDevice || length < 0) {
    m_lastError = m_fd < 0 ? EBADF : EINVAL;
    return false;
  }
  if (::ftruncate(m_fd, length) != 0) {
    m_lastError = errno;
    return false;
  }
  return true;
}

std::string BlockDevice::LastError() const {
  // The comparison below relies on the exact text that Open stores in m_lastOp, so the two must
  // change together.
  if (m_lastOp.rfind("open", 0) == 0 && m_lastError != 0)
    return DescribeOpenRefusal(m_path, m_lastOp == "open for writing", m_lastError);
  std::string text = "cannot " + m_lastOp + " " + m_path;
  if (m_lastError != 0)
    text += std::string(": ") + std::strerror(m_lastError);
  else if (m_lastOp == "read")
    text += ": the data ends before the requested position";
  return text;
}
