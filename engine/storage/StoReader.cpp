/*
 * Keeps a byte position in the object and passes it to the device with each transfer, so seeking
 * moves no device state. Every open first closes what was held and starts again at offset 0; reads
 * and writes advance the position only when they succeed.
 */
#include "engine/storage/StoReader.h"

#include "platform/DiskRegistry.h"

CStoReader::~CStoReader() { Close(); }

bool CStoReader::OpenDrive(int number, unsigned access) {
  Close();
  const auto path = DiskPath(number);
  if (!path) {
    // Kept here because the device was never asked to open anything and has no error of its own to
    // report.
    m_openError = "disk " + std::to_string(number) + " is not attached";
    return false;
  }
  return OpenFile(*path, access);
}

bool CStoReader::OpenFile(const std::string& path, unsigned access) {
  Close();
  m_openError.clear();
  const bool write = (access & kWrite) != 0;
  // kExclusive without kWrite is ignored and gives a plain read-only open.
  const bool exclusive = write && (access & kExclusive) != 0;
  const auto mode = exclusive ? BlockDevice::Access::ReadWriteExclusive
                    : write   ? BlockDevice::Access::ReadWrite
                              : BlockDevice::Access::Read;
  const bool ok = m_device.Open(path, mode, /*createFile=*/write && !exclusive);
  m_position = 0;
  return ok;
}

bool CStoReader::Seek(std::int64_t offset, Origin origin, std::int64_t* position) {
  if (!IsOpen()) return false;
  std::int64_t base = 0;
  if (origin == kCurrent) base = m_position;
  if (origin == kEnd) {
    base = m_device.Size();
    // A negative size means the end is unknown, so the seek fails and the position stays as it
    // was.
    if (base < 0) return false;
  }
  const std::int64_t target = base + offset;
  // Only targets before the start are refused; one past the end is accepted here.
  if (target < 0) return false;
  m_position = target;
  if (position) *position = target;
  return true;
}

bool CStoReader::Read(void* buffer, std::size_t count) {
  if (!IsOpen()) return false;
  // After a failure the position is unchanged, so a retry addresses the same offset.
  if (!m_device.ReadAt(buffer, count, m_position)) return false;
  m_position += std::int64_t(count);
  return true;
}

bool CStoReader::Write(const void* buffer, std::size_t count) {
  if (!IsOpen()) return false;
  if (!m_device.WriteAt(buffer, count, m_position)) return false;
  m_position += std::int64_t(count);
  return true;
}

void CStoReader::Close() {
  m_device.Close();
  m_position = 0;
}

std::string CStoReader::LastError() const {
  if (!m_openError.empty()) return m_openError;
  return m_device.LastError();
}
