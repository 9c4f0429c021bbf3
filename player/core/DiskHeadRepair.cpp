/*
 * Rewrites the head of a card's disk from a supplied image, retrying when a write fails part way.
 * RepairCardHead runs the checks that only read first, then the user's consent, and only then
 * opens the disk for writing. Each way out is reported as a RepairResult, whose text or detail
 * gives the reason where there is one.
 */
#include "player/core/DiskHeadRepair.h"

#include <algorithm>
#include <optional>

#include "engine/storage/CardHeaderIo.h"
#include "platform/BlockDevice.h"
#include "platform/DiskRegistry.h"
#include "platform/DriveList.h"

namespace {

// Zeroed before the image on a retry: the old head, so that a half-written
// table is never left looking valid.
constexpr std::size_t kWipeBytes = 64 * 512;

RepairResult Result(RepairOutcome outcome, std::string text, std::string detail = {}, int tries = 0) {
  RepairResult r;
  r.outcome = outcome;
  r.text = std::move(text);
  r.detail = std::move(detail);
  r.tries = tries;
  return r;
}

// True when sector 0 already carries the image's table; false with `error` set when it cannot be read.
bool TableMatches(const std::string& path, const std::vector<std::uint8_t>& image, std::string* error) {
  BlockDevice disk;
  if (!disk.Open(path, BlockDevice::Access::Read)) {
    *error = disk.LastError();
    return false;
  }
  // A raw disk is read in whole sectors, so the buffer follows the sector size, 4096 bytes for
  // instance, but never drops below 512.
  std::vector<std::uint8_t> sector(std::max<std::uint32_t>(disk.SectorSize(), 512));
  if (!disk.ReadAt(sector.data(), sector.size(), 0)) {
    *error = disk.LastError();
    return false;
  }
  return SameDiskHeadTable(sector.data(), image);
}

// The refusal when the disk must not be written, else nothing.
std::optional<RepairResult> SafetyRefusal(int number, const std::string& path, int programDisk) {
  // Looks the disk up at the time of the repair, so a mount made since an earlier listing is
  // noticed. A disk that is not found is refused like a CD drive.
  const std::optional<DriveEntry> drive = FindDrive(number);
  if (!drive || drive->cdrom)
    return Result(RepairOutcome::Refused, {},
                  path +
                      " is not a removable disk offered as a card; the system disk and internal disks are "
                      "never written");
  if (number == programDisk) return Result(RepairOutcome::Refused, kRepairRunsFromCardText);
  if (!drive->mountPoints.empty())
    return Result(RepairOutcome::Refused, {},
                  path + " is mounted at " + drive->mountPoints.front() + ": unmount it first");
  return std::nullopt;
}

enum class WriteStatus { Written, NotOpened, ShortWrite };

WriteStatus WriteImage(const std::string& path, const std::vector<std::uint8_t>& image, bool wipeFirst,
                       std::string* error) {
  BlockDevice disk;
  if (!disk.Open(path, BlockDevice::Access::ReadWriteExclusive)) {
    *error = disk.LastError();
    return WriteStatus::NotOpened;
  }
  const std::vector<std::uint8_t> zeros(kWipeBytes, 0);
  // The chain stops at the first failure, so LastError tells of that step. A failed Sync counts as
  // a failed write too, since the data may not have reached the disk.
  const bool ok = (!wipeFirst || disk.WriteAt(zeros.data(), zeros.size(), 0)) &&
                  disk.WriteAt(image.data(), image.size(), 0) && disk.Sync();
  if (!ok) {
    *error = disk.LastError();
    return WriteStatus::ShortWrite;
  }
  (void)disk.RereadPartitions();  // the kernel's view of the new table; a refusal changes nothing written
  return WriteStatus::Written;
}

}  // namespace

RepairResult RepairCardHead(const DiskHeadRepairRequest& req, const std::vector<std::uint8_t>& image,
                            const RepairPrompts& prompts) {
  // Checked before any disk is touched, as a short image would leave a partial head behind.
  if (image.size() != kDiskHeadImageSize)
    return Result(RepairOutcome::Failed, {}, "the disk-head image is missing or damaged");
  const std::optional<std::string> path = DiskPath(req.diskNumber);
  if (!path) return Result(RepairOutcome::Refused, {}, "disk " + std::to_string(req.diskNumber) + " is not known");

  if (req.check) {
    std::string error;
    // A matching table ends the repair before the safety checks, so even a mounted card reports
    // Unchanged.
    if (TableMatches(*path, image, &error)) return Result(RepairOutcome::Unchanged, {});
    // False from TableMatches has two meanings: with an empty error the table differs, otherwise
    // the sector could not be read.
    if (!error.empty()) return Result(RepairOutcome::Failed, {}, error);
    CardHeader header{};
    if (!ReadCardHeader(req.diskNumber, &header))
      return Result(RepairOutcome::Refused, {}, *path + " carries no recorder card header: it is left as it is");
  }
  // Runs with or without req.check, because a write follows either way.
  if (auto refusal = SafetyRefusal(req.diskNumber, *path, req.programDisk)) return *refusal;
  // A missing prompt counts as a no.
  if (req.check && !(prompts.askYesNo && prompts.askYesNo(kRepairQuestionText)))
    return Result(RepairOutcome::Declined, {});

  std::string error;
  for (int t = 0; t < kRepairTries; ++t) {
    // The first try (t = 0) writes the image alone; later ones zero the head first. A disk that
    // cannot be opened ends the loop at once.
    switch (WriteImage(*path, image, t > 0, &error)) {
      case WriteStatus::Written: return Result(RepairOutcome::Rewritten, {}, {}, t + 1);
      case WriteStatus::NotOpened: return Result(RepairOutcome::Failed, {}, error, t + 1);
      case WriteStatus::ShortWrite: break;  // wipe the head and write again
    }
  }
  return Result(RepairOutcome::Failed, kRepairReinsertText, error, kRepairTries);
}
