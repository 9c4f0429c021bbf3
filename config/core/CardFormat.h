#pragma once
// Preparing a whole card: the format into the recorder's layout (disk head,
// two card headers, the emptied index, settings sector and first data
// block, the card's settings kept under a new card id) and the restore to
// one plain FAT32 partition for other use.
//
// A job is planned first with reads only: every check (the wrong-disk guard,
// the size and the layout, the card's header and settings) is made before
// the first byte is written. Running it opens the disk exclusively, checks
// that it is still the planned disk, and checks every write.

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "config/core/CardSettings.h"
#include "platform/DriveList.h"

enum class CardJob { Format, Restore };

struct CardJobRequest {
  CardJob job = CardJob::Format;
  std::string device;           // the whole disk's node
  bool alwaysWriteHead = true;  // format: write the disk head even when its partition table is there already
  std::string programFolder;    // the disk holding it is refused
};

// What a job will write to which disk, worked out with reads only.
struct CardJobPlan {
  CardJobRequest request;
  DriveEntry drive;  // model, size and mount points for the question; device number for the re-check
  std::int64_t diskBytes = 0;
  std::uint32_t sectorSize = 512;
  // The kernel's media count of the disk when it was checked; nothing where
  // the kernel keeps none (then the device number and the size must do).
  std::optional<std::uint64_t> diskSequence;
  // The card's settings sector (for the password check; kept by a format),
  // or the defaults when it holds none.
  CardSettingsBlock settings{};
  bool settingsValid = false;
  // Format only.
  int blockCount = 0;
  std::uint32_t cardId = 0;
  bool writeHead = true;
};

struct CardJobOutcome {
  bool ok = false;
  std::string text;    // fixed English message to translate and show, or empty
  std::string detail;  // what the system said, shown as written, or empty
};

inline constexpr char kTooLowSpaceText[] = "Sorry, this disk is too low space";
inline constexpr char kCloseFilesText[] = "Please close all file in this disk, and retry";
inline constexpr char kRunsFromDiskText[] = "Error, Player's path is the same as this format disk";
inline constexpr char kWriteFailedText[] = "Writing this disk failed, it is not ready for use";
inline constexpr char kFormatFinishedText[] = "Format Finished, Please re-Insert This Disk";
inline constexpr char kRestoreFinishedText[] = "Restore Disk Completed, Please re-Insert This Disk";
inline constexpr char kCardVolumeLabel[] = "tovrin-SD";

// A card without this many data blocks is refused by the format.
constexpr int kMinFormatBlocks = 129;

// Data blocks of a format on a disk of `diskBytes` (sized in whole cylinders
// as the recorder sizes it), capped where the index copies end; nothing when
// the size is unknown or the layout would not fit.
std::optional<int> FormatBlockCount(std::int64_t diskBytes, std::uint32_t sectorSize);
// The new card's id: the old card's + 5, 10000 without a valid header; never 0.
std::uint32_t NextCardId(std::optional<std::uint32_t> oldCardId);
// Sector 0 of a restored disk: one FAT32 (LBA) partition from 1 MiB to the
// end of the disk (as far as the table can say), not active, `signature`.
std::array<std::uint8_t, 512> PlainPartitionTable(std::int64_t diskBytes, std::uint32_t sectorSize,
                                                  std::uint32_t signature);

// The plan, or nothing with `refusal` saying why the job must not run.
// Reads the disk; any thread.
[[nodiscard]] std::optional<CardJobPlan> PlanCardJob(const CardJobRequest& request, CardJobOutcome* refusal);

// Runs the job; `percent` (0..100) follows it. Blocks for the whole job;
// a worker thread. Success only when every write reached the medium.
[[nodiscard]] CardJobOutcome RunCardJob(const CardJobPlan& plan, std::atomic<int>* percent);
