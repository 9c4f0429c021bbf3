#pragma once
// The disk-head repair: writes the disk-head image (partition table, FAT32
// boot sector and tables, 1 MiB) over the start of a recorder card whose
// partition table differs from the image's, after the user agreed.
//
// It writes only to a disk the drive lists offer (removable or USB, never
// the system disk, never an internal disk), that nothing has mounted, that
// the program does not run from, and, when checking first, that carries the
// recorder's card header. The disk is opened exclusively, so the kernel
// refuses it while anything else holds it. GUI thread; blocks on the disk.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "config/core/DiskHeadImage.h"

struct DiskHeadRepairRequest {
  int diskNumber = -1;   // "tov2://N"
  bool check = true;     // compare the partition table first and ask before writing
  int programDisk = -1;  // the disk the running program lies on; -1 for none
};

struct RepairPrompts {
  // A Yes/No question (English text); only an explicit Yes agrees.
  std::function<bool(const std::string& english)> askYesNo;
};

enum class RepairOutcome {
  Unchanged,  // the partition table already equals the image's
  Rewritten,
  Declined,  // the user said No
  Refused,   // the disk must not be written (see text/detail)
  Failed,    // reading, opening or writing failed
};

struct RepairResult {
  RepairOutcome outcome = RepairOutcome::Failed;
  int tries = 0;       // write attempts made
  std::string text;    // fixed English message to translate and show, or empty
  std::string detail;  // what the system said, shown as written, or empty
  bool Succeeded() const { return outcome == RepairOutcome::Unchanged || outcome == RepairOutcome::Rewritten; }
};

inline constexpr char kRepairRunsFromCardText[] =
    "found Tovrin2 data, but disk format error, please copy player to local disk, and retry";
inline constexpr char kRepairQuestionText[] = "found Tovrin2 data, but disk format error, force format";
inline constexpr char kRepairReinsertText[] = "Please re-Insert this Disk.";

constexpr int kRepairTries = 3;

RepairResult RepairCardHead(const DiskHeadRepairRequest& request, const std::vector<std::uint8_t>& image,
                            const RepairPrompts& prompts);
