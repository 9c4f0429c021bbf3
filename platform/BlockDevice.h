#pragma once
// A card, an image of one, or a backup file, opened as bytes.
//
// Block devices take only whole sectors at sector-aligned offsets (as raw
// disks do everywhere); plain files take any length at any offset. Reads and
// writes are exact: a short transfer is a failure.

#include <cstddef>
#include <cstdint>
#include <string>

// The disk's size in the cylinder/head/sector form that cards prepared
// elsewhere were sized by: 255 heads, 63 sectors a track, whole cylinders only.
struct DiskGeometry {
  std::int64_t cylinders = 0;
  std::uint32_t tracksPerCylinder = 0;
  std::uint32_t sectorsPerTrack = 0;
  std::uint32_t bytesPerSector = 0;

  std::int64_t Bytes() const {
    return cylinders * tracksPerCylinder * sectorsPerTrack * bytesPerSector;
  }
  static DiskGeometry FromSize(std::int64_t bytes, std::uint32_t sectorSize);
};

class BlockDevice {
 public:
  // ReadWriteExclusive: a block device is opened only when nothing else has
  // it open exclusively and none of its partitions is mounted.
  enum class Access { Read, ReadWrite, ReadWriteExclusive };

  BlockDevice() = default;
  ~BlockDevice();
  BlockDevice(const BlockDevice&) = delete;
  BlockDevice& operator=(const BlockDevice&) = delete;

  // Opens an existing disk or file. With `createFile` and write access a
  // missing plain file is created; an existing one is never truncated.
  [[nodiscard]] bool Open(const std::string& path, Access access, bool createFile = false);
  void Close();
  [[nodiscard]] bool IsOpen() const { return m_fd >= 0; }
  [[nodiscard]] bool IsDevice() const { return m_isDevice; }
  const std::string& Path() const { return m_path; }

  // Logical sector size of a device; 512 for a plain file.
  std::uint32_t SectorSize() const { return m_sectorSize; }
  // Size in bytes (device size or file length); -1 when it cannot be told.
  std::int64_t Size() const;
  [[nodiscard]] bool Geometry(DiskGeometry* out) const;
  // The device number of an open block device (what udev and the mount
  // table name it by); false on plain files.
  [[nodiscard]] bool DeviceNumber(unsigned* major, unsigned* minor) const;
  // The kernel's count of the media a disk has held (it moves on when a card
  // is swapped in the same reader or a loop device gets another file); false
  // on plain files and on kernels that do not keep it.
  [[nodiscard]] bool DiskSequence(std::uint64_t* sequence) const;
  // A device the kernel keeps read-only (a card's lock switch, a read-only loop).
  [[nodiscard]] bool IsReadOnly() const;

  [[nodiscard]] bool ReadAt(void* buffer, std::size_t length, std::int64_t offset);
  [[nodiscard]] bool WriteAt(const void* buffer, std::size_t length, std::int64_t offset);
  // Flushes written data to the medium; a write the medium refused shows here.
  [[nodiscard]] bool Sync();
  // Starts writing a range to the medium without waiting (a later Sync
  // then has less to do). Only a hint: nothing is reported.
  void StartWriteback(std::int64_t offset, std::int64_t length);
  // Starts reading a range into the cache without waiting, so that reads
  // the caller makes meanwhile or next overlap with it. Only a hint.
  void StartReading(std::int64_t offset, std::int64_t length);
  // Asks the kernel to read a device's partition table again (after the
  // start of the disk was rewritten). True when it did, and where no table
  // can be out of date: plain files, and devices that take no partitions
  // (loop devices without partition scanning). False when the kernel keeps
  // the table it had (a partition still open, no right to ask): until the
  // disk comes back, its partitions are the old ones. LastError says why.
  [[nodiscard]] bool RereadPartitions();
  // Sets a plain file's length (a longer file is sparse); refused on devices.
  [[nodiscard]] bool Resize(std::int64_t length);

  // A sentence for the user: what failed on which path, and why.
  std::string LastError() const;

 private:
  [[nodiscard]] bool Aligned(std::size_t length, std::int64_t offset) const;

  int m_fd = -1;
  bool m_isDevice = false;
  std::uint32_t m_sectorSize = 512;
  std::string m_path;
  int m_lastError = 0;
  std::string m_lastOp;
};
