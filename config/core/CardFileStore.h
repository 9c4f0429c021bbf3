#pragma once
// The files of a card's FAT partition that the recorder reads ("car_set"),
// reached without mounting: through the mount point when the partition is
// mounted already, otherwise with mtools on the disk at the partition's
// offset. A card without a FAT partition has no files to reach; its
// settings sector is still written.
//
// Files go through a local folder: Fetch copies the named files of the
// card's "car_set" into it, the format writers and readers work on it as
// on a card root, and Store puts the named files back, each under a
// temporary name first and then renamed over the old one.
//
// GUI thread; each call blocks until the card has been read or written.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CardFileStore {
 public:
  // The store of offered disk N: its partition's mount point, or the disk
  // (or image file) behind "tov2://N" and its first FAT partition. False
  // when the disk cannot be read; a disk without a FAT partition gives kNone.
  [[nodiscard]] static bool ForDisk(int diskNumber, CardFileStore* store, std::string* error);

  [[nodiscard]] bool HasFiles() const { return m_kind != Kind::kNone; }
  // Where the files are, for people: the mount point or the disk.
  const std::string& Where() const { return m_where; }

  // Copies those of `names` that exist in the card's "car_set" into
  // localRoot + "/car_set/" (created); missing files are left out.
  [[nodiscard]] bool Fetch(const std::string& localRoot, const std::vector<std::string>& names,
                           std::string* error) const;
  // Puts localRoot + "/car_set/" + each name onto the card, creating
  // "car_set" first, in the order given; stops at the first failure.
  [[nodiscard]] bool Store(const std::string& localRoot, const std::vector<std::string>& names,
                           std::string* error) const;

 private:
  enum class Kind { kNone, kMounted, kImage };
  static CardFileStore Mounted(std::string root);
  static CardFileStore Image(std::string device, std::int64_t offset);

  Kind m_kind = Kind::kNone;
  std::string m_where;      // mount point, or device
  std::int64_t m_offset = 0;  // kImage: byte offset of the partition
};

// A fresh private folder under $TMPDIR (or /tmp), removed with its content
// when the object goes.
class StagingFolder {
 public:
  StagingFolder();
  ~StagingFolder();
  StagingFolder(const StagingFolder&) = delete;
  StagingFolder& operator=(const StagingFolder&) = delete;

  [[nodiscard]] bool Ok() const { return !m_path.empty(); }
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};
