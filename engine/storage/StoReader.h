#pragma once
// The one way the engine and the card tools touch a card or a backup file as
// bytes: open disk N or a file, seek with 64-bit offsets, exact reads and
// writes. No buffering and no alignment of its own; on a disk the caller asks
// for whole records or chunks at sector-aligned offsets.
//
// One thread at a time per object; two objects on one disk are independent.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/BlockDevice.h"

class CStoReader {
 public:
  // kExclusive with write access: a block device only while nothing else
  // holds it and none of its partitions is mounted; never creates a file.
  enum Access : unsigned { kRead = 1, kWrite = 2, kReadWrite = 3, kExclusive = 4 };
  enum Origin { kBegin, kCurrent, kEnd };

  CStoReader() = default;
  virtual ~CStoReader();
  CStoReader(const CStoReader&) = delete;
  CStoReader& operator=(const CStoReader&) = delete;

  // Disk N (0..9) of the disk registry ("tov2://N").
  [[nodiscard]] bool OpenDrive(int number, unsigned access);
  // With write access a missing file is created; an existing one is opened
  // as it stands, never truncated.
  [[nodiscard]] bool OpenFile(const std::string& path, unsigned access);
  [[nodiscard]] bool Seek(std::int64_t offset, Origin origin = kBegin, std::int64_t* position = nullptr);
  [[nodiscard]] bool Read(void* buffer, std::size_t count);
  [[nodiscard]] bool Write(const void* buffer, std::size_t count);
  void Close();
  [[nodiscard]] bool IsOpen() const { return m_device.IsOpen(); }

  [[nodiscard]] bool GetGeometry(DiskGeometry* out) const { return m_device.Geometry(out); }
  std::int64_t Position() const { return m_position; }
  std::int64_t Size() const { return m_device.Size(); }
  [[nodiscard]] bool Sync() { return m_device.Sync(); }
  void StartWriteback(std::int64_t offset, std::int64_t length) { m_device.StartWriteback(offset, length); }
  void StartReading(std::int64_t offset, std::int64_t length) { m_device.StartReading(offset, length); }
  // The disk or file itself, for what the record routines do not cover.
  BlockDevice& Device() { return m_device; }
  // What the last failure was, for a message to the user.
  std::string LastError() const;

 private:
  BlockDevice m_device;
  std::int64_t m_position = 0;
  std::string m_openError;
};
