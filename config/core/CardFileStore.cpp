/*
 * Copies named files between a card's "car_set" folder and a local one, through the mount point or
 * through mtools on the unmounted device. ForDisk chooses the way once, and Fetch and Store then
 * branch on the kind it left in the store. A store without a FAT partition makes both succeed
 * without touching a card, so callers that need to know ask HasFiles. StagingFolder supplies a
 * temporary directory that can serve as the local side.
 */
#include "config/core/CardFileStore.h"

#include <cstdlib>
#include <filesystem>

#include "common/IniFile.h"
#include "config/core/RecorderFiles.h"
#include "platform/AtomicFile.h"
#include "platform/DiskRegistry.h"
#include "platform/DriveList.h"
#include "platform/MtoolsVolume.h"

namespace {

constexpr char kFolder[] = "car_set";
// Larger than any file of "car_set" the recorder reads.
constexpr std::int64_t kMaxCardFileBytes = 1 << 20;

// Returns false so that a caller can set the text and leave in one statement; error may be null.
bool Fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

}  // namespace

CardFileStore CardFileStore::Mounted(std::string root) {
  CardFileStore s;
  s.m_kind = Kind::kMounted;
  s.m_where = std::move(root);
  return s;
}

CardFileStore CardFileStore::Image(std::string device, std::int64_t offset) {
  CardFileStore s;
  s.m_kind = Kind::kImage;
  s.m_where = std::move(device);
  s.m_offset = offset;
  return s;
}

bool CardFileStore::ForDisk(int diskNumber, CardFileStore* store, std::string* error) {
  *store = CardFileStore();
  const std::optional<std::string> device = DiskPath(diskNumber);
  if (!device) return Fail(error, "disk " + std::to_string(diskNumber) + " is not offered");
  // Writing a mounted FAT behind the kernel's back would be lost or worse.
  if (const auto drive = FindDrive(diskNumber); drive && !drive->mountPoints.empty()) {
    *store = Mounted(drive->mountPoints.front());
    return true;
  }
  // Two different outcomes: a failed search returns false, while a search that finds no FAT
  // partition returns true with offset empty, and the store keeps the kind kNone.
  std::optional<std::int64_t> offset;
  if (!FindFatPartition(*device, &offset, error)) return false;
  if (offset) *store = Image(*device, *offset);
  return true;
}

// Stops at the first real error, and files copied before it stay in the local folder.
bool CardFileStore::Fetch(const std::string& localRoot, const std::vector<std::string>& names,
                          std::string* error) const {
  const std::string local = CarSetFolder(localRoot);
  if (!CreateFolder(local, FolderParents::kMustExist, error)) return false;
  if (m_kind == Kind::kMounted) {
    for (const std::string& name : names) {
      std::string bytes;
      const FileRead r = ReadWholeFile(CarSetFolder(m_where) + name, &bytes, kMaxCardFileBytes, error);
      // A missing file is skipped, but one that cannot be read, or is refused for its size, fails
      // the whole call.
      if (r == FileRead::kMissing) continue;
      if (r != FileRead::kOk || !WriteFileAtomic(local + name, bytes, error)) return false;
    }
    return true;
  }
  if (m_kind != Kind::kImage) return true;
  MtoolsVolume volume(m_where, m_offset);
  std::vector<std::string> present;
  if (!volume.ListFiles(kFolder, &present, error)) return false;
  for (const std::string& name : names)
    for (const std::string& p : present)
      if (EqualsNoCase(name, p)) {
        // Reads under the card's spelling and writes under the requested one: "CONFIG.INI" on the
        // card arrives as "config.ini" when that was asked for, so later local lookups, which may
        // mind case, find it.
        if (!volume.CopyOut(std::string(kFolder) + "/" + p, local + name, error)) return false;
        break;
      }
  return true;
}

bool CardFileStore::Store(const std::string& localRoot, const std::vector<std::string>& names,
                          std::string* error) const {
  const std::string local = CarSetFolder(localRoot);
  if (m_kind == Kind::kMounted) {
    if (!EnsureCarSetFolder(m_where, error)) return false;
    for (const std::string& name : names) {
      std::string bytes;
      // Unlike in Fetch, a missing file is a failure here: each name must already be in the local
      // folder. Files stored before the failure remain on the card.
      if (ReadWholeFile(local + name, &bytes, kMaxCardFileBytes, error) != FileRead::kOk ||
          !WriteFileAtomic(CarSetFolder(m_where) + name, bytes, error))
        return false;
    }
    return true;
  }
  if (m_kind != Kind::kImage) return true;
  MtoolsVolume volume(m_where, m_offset);
  if (!volume.EnsureFolder(kFolder, error)) return false;
  for (const std::string& name : names)
    if (!volume.CopyIn(local + name, std::string(kFolder) + "/" + name, error)) return false;
  return true;
}

StagingFolder::StagingFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/tovcard-XXXXXX";
  // mkdtemp replaces the X's in place and creates the directory for this user alone. On failure
  // m_path stays empty, which is what Ok reports.
  if (mkdtemp(tmpl.data())) m_path = tmpl;
}

StagingFolder::~StagingFolder() {
  std::error_code ec;
  // The error_code form keeps a failed removal from throwing out of the destructor.
  if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
}
