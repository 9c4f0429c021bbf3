#pragma once
// Files of a FAT file system that lies at a byte offset of a disk or image,
// reached with the mtools programs (mdir, mcopy, mren, mmd) run with an
// argument vector, so no mount and no mount rights are needed. The volume
// must not be mounted while it is written this way: the kernel would not
// see the changes and could write over them (callers use the mount point
// of a mounted volume instead).
//
// Paths inside the volume are relative to its root and use '/' ("car_set/
// video.vcf"); FAT compares names without regard to letter case.
//
// Each call runs the programs and waits for them. Any thread, one call at
// a time per volume.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class MtoolsVolume {
 public:
  MtoolsVolume(std::string device, std::int64_t offset) : m_device(std::move(device)), m_offset(offset) {}

  // The names of the files (not folders) in `folder`; an empty list and
  // true when the folder does not exist. False when the volume cannot be read.
  [[nodiscard]] bool ListFiles(const std::string& folder, std::vector<std::string>* names, std::string* error);
  // Copies a file of the volume to a local path (which must not exist yet).
  [[nodiscard]] bool CopyOut(const std::string& path, const std::string& localPath, std::string* error);
  // Copies a local file into the volume under a temporary name in the same
  // folder, then renames it over `path`: a failed copy leaves the old file
  // as it was. The folder must exist.
  [[nodiscard]] bool CopyIn(const std::string& localPath, const std::string& path, std::string* error);
  // Creates the folder when it does not exist yet.
  [[nodiscard]] bool EnsureFolder(const std::string& folder, std::string* error);

 private:
  std::string Image() const;  // "DEVICE@@OFFSET"
  [[nodiscard]] bool Run(const std::vector<std::string>& args, std::string* output, std::string* error) const;

  std::string m_device;
  std::int64_t m_offset;
};

// The byte offset of the first FAT partition in a disk's partition table
// (types 0x01, 0x04, 0x06, 0x0B, 0x0C, 0x0E of the first entry); nothing
// when the disk has no partition table or its first partition is not FAT.
// False when the disk cannot be read.
[[nodiscard]] bool FindFatPartition(const std::string& device, std::optional<std::int64_t>* offset,
                                    std::string* error);
