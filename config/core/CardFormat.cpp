#include "config/core/CardFormat.h"

#include <algorithm>
#include <random>
#include <vector>

#include "config/core/DiskHeadImage.h"
#include "engine/storage/ByteOrder.h"
#include "engine/storage/CardHeaderIo.h"
#include "engine/storage/CardLayout.h"
#include "platform/FatFormat.h"
#include "platform/FormatGuard.h"

namespace {

constexpr std::int64_t kMiB = 1 << 20;
// The format empties from the sector after header copy 1 to the end of the
// first data block: header copy 2, both index copies, the settings sector.
constexpr std::int64_t kFormatZeroStart = card::kHeaderCopy1 + kMiB;
constexpr std::int64_t kFormatZeroEnd = card::kDataStart + card::kBlockSize;
// The restore wipes the disk head and the recorder's whole area.
constexpr std::int64_t kRestoreZeroStart = card::kHeaderCopy1;
constexpr std::int64_t kRestoreZeroEnd = kFormatZeroEnd;
constexpr std::int64_t kPartitionStartBytes = kMiB;
// A restored partition smaller than this cannot hold FAT32.
constexpr std::int64_t kMinRestoreBytes = 64 * kMiB;
// Written data is flushed this often, so a medium that refuses it is
// noticed near where it failed, not only at the end.
constexpr std::int64_t kSyncEvery = 16 * kMiB;

CardJobOutcome Refused(std::string text, std::string detail = {}) { return {false, std::move(text), std::move(detail)}; }

void Put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (8 * i));
}

// Cylinder/head/sector bytes of an LBA in the 255-head, 63-sector geometry;
// past what they can say, the 1023/254/63 that means "use the LBA".
void PutChs(std::uint8_t* p, std::int64_t lba) {
  std::int64_t c = lba / (255 * 63);
  std::int64_t h = (lba / 63) % 255, s = lba % 63 + 1;
  if (c > 1023) c = 1023, h = 254, s = 63;
  p[0] = std::uint8_t(h);
  p[1] = std::uint8_t(s | ((c >> 2) & 0xC0));
  p[2] = std::uint8_t(c & 0xFF);
}

std::uint32_t FreshSignature() {
  std::random_device rd;
  std::uint32_t s = 0;
  while (s == 0) s = rd();
  return s;
}

// Why the open device is not the disk the plan checked; empty when it is.
// The path alone proves nothing: another card in the same reader, or a loop
// device given another file, answers at the same node.
std::string ChangeSincePlan(const CardJobPlan& plan, const BlockDevice& device) {
  if (!IsSameDisk(device, plan.drive)) return "another device answers at this path now";
  std::uint64_t sequence = 0;
  if (plan.diskSequence && (!device.DiskSequence(&sequence) || sequence != *plan.diskSequence))
    return "another card or disk was put in since it was checked";
  if (device.Size() != plan.diskBytes) return "its size changed since it was checked";
  return {};
}

bool TableMatchesImage(CStoReader& disk, const std::vector<std::uint8_t>& image) {
  std::vector<std::uint8_t> sector(std::max<std::uint32_t>(disk.Device().SectorSize(), 512));
  return disk.Device().ReadAt(sector.data(), sector.size(), 0) &&
         SameDiskHeadTable(sector.data(), image);
}

std::optional<CardJobPlan> PlanFormat(CardJobPlan plan, CStoReader& disk, CardJobOutcome* refusal) {
  const std::optional<int> blocks = FormatBlockCount(plan.diskBytes, plan.sectorSize);
  if (!blocks) {
    *refusal = Refused(kTooLowSpaceText, plan.drive.text + " has room for fewer than " +
                                             std::to_string(kMinFormatBlocks) + " recording blocks");
    return std::nullopt;
  }
  plan.blockCount = *blocks;
  CardHeader header{};
  const bool headerValid = ReadCardHeader(disk, &header);
  plan.cardId = NextCardId(headerValid ? std::optional(header.cardId) : std::nullopt);
  plan.settingsValid = LoadCardSettings(disk, &plan.settings);
  plan.writeHead = plan.request.alwaysWriteHead || !TableMatchesImage(disk, BuildDiskHeadImage());
  return plan;
}

// The kernel is told of the new table. The card is written either way, but
// a kernel that keeps the old table shows partitions that are no longer
// there (the old ones may even still look like file systems) until the card
// comes back: what the user is told then, or empty.
std::string RereadTable(const CardJobPlan& plan, CStoReader& disk) {
  if (disk.Device().RereadPartitions()) return {};
  return "The system still shows the old partitions of " + plan.drive.text + " (" + disk.Device().LastError() +
         "): take the card out and put it in again before using it";
}

// Writes go through one exclusive handle; each reports what failed.
class JobWriter {
 public:
  JobWriter(CStoReader& disk, std::atomic<int>* percent) : m_disk(disk), m_percent(percent) {}

  bool Write(const void* data, std::size_t length, std::int64_t offset) {
    if (m_disk.Device().WriteAt(data, length, offset)) return true;
    return Fail();
  }
  bool Sync() { return m_disk.Sync() || Fail(); }
  // Zeros over [from, to), flushed as it goes; percent runs from `p0` to `p1`.
  bool Zero(std::int64_t from, std::int64_t to, int p0, int p1) {
    const std::vector<std::uint8_t> zeros(kMiB, 0);
    for (std::int64_t at = from; at < to; at += kMiB) {
      if (!Write(zeros.data(), std::size_t(std::min(kMiB, to - at)), at)) return false;
      if ((at + kMiB - from) % kSyncEvery == 0 && !Sync()) return false;
      Progress(p0 + int((at + kMiB - from) * (p1 - p0) / (to - from)));
    }
    return Sync();
  }
  void Progress(int value) { m_percent->store(std::clamp(value, 0, 100)); }
  bool Fail() {
    if (m_error.empty()) m_error = m_disk.LastError();
    return false;
  }
  void Fail(std::string error) { m_error = std::move(error); }
  CardJobOutcome Failed() const { return Refused(kWriteFailedText, m_error); }

 private:
  CStoReader& m_disk;
  std::atomic<int>* m_percent;
  std::string m_error;
};

CardJobOutcome RunFormat(const CardJobPlan& plan, CStoReader& disk, JobWriter& w) {
  w.Progress(5);
  if (plan.writeHead) {
    std::vector<std::uint8_t> image = BuildDiskHeadImage();
    SetDiskHeadVolumeLabel(&image, kCardVolumeLabel);
    if (!w.Write(image.data(), image.size(), 0) || !w.Sync()) return w.Failed();
  }
  CardHeader header{};
  FillCardHeader(disk, &header, plan.cardId);
  if (header.blockCount != plan.blockCount) {
    w.Fail("the size of " + plan.drive.text + " changed while it was being written");
    return w.Failed();
  }
  if (!WriteCardHeader(disk, header, card::kHeaderCopy1)) {
    w.Fail();
    return w.Failed();
  }
  w.Progress(18);
  if (!w.Zero(kFormatZeroStart, kFormatZeroEnd, 18, 89)) return w.Failed();
  CardSettingsBlock settings = plan.settings;
  settings.cardId = plan.cardId;
  std::string error;
  if (!WriteCardHeader(disk, header, card::kHeaderCopy2)) {
    w.Fail();
    return w.Failed();
  }
  if (!SaveCardSettings(disk, &settings, &error)) {
    w.Fail(error);
    return w.Failed();
  }
  if (!w.Sync()) return w.Failed();
  const std::string note = plan.writeHead ? RereadTable(plan, disk) : std::string();
  w.Progress(100);
  return {true, kFormatFinishedText, note};
}

CardJobOutcome RunRestore(const CardJobPlan& plan, CStoReader& disk, JobWriter& w) {
  w.Progress(0);
  if (!w.Zero(0, kPartitionStartBytes, 0, 5)) return w.Failed();
  if (!w.Zero(kRestoreZeroStart, std::min(kRestoreZeroEnd, plan.diskBytes), 5, 80)) return w.Failed();
  const auto table = PlainPartitionTable(plan.diskBytes, plan.sectorSize, FreshSignature());
  std::vector<std::uint8_t> sector(plan.sectorSize, 0);
  std::copy(table.begin(), table.end(), sector.begin());
  if (!w.Write(sector.data(), sector.size(), 0) || !w.Sync()) return w.Failed();
  // mkfs.fat writes at the partition's offset of the whole disk: a stale
  // kernel table does not misplace it.
  const std::string note = RereadTable(plan, disk);
  disk.Close();
  w.Progress(85);
  const std::uint32_t start = std::uint32_t(kPartitionStartBytes / plan.sectorSize);
  const std::uint32_t sectors = LoadLE32(table.data() + kDiskHeadTableOffset + 12);
  std::string error;
  if (!MakeFat32({plan.drive.text, start, sectors, plan.sectorSize}, &error)) {
    w.Fail(error);
    return w.Failed();
  }
  w.Progress(100);
  return {true, kRestoreFinishedText, note};
}

}  // namespace

std::optional<int> FormatBlockCount(std::int64_t diskBytes, std::uint32_t sectorSize) {
  const std::int64_t bytes = DiskGeometry::FromSize(diskBytes, sectorSize).Bytes();
  if (diskBytes <= 0 || bytes <= card::kDataStart) return std::nullopt;
  // BlockCountForSize works in 64 bits and caps at the 65535 that the header
  // holds, where the index copies end too.
  const int blocks = BlockCountForSize(bytes);
  if (blocks < kMinFormatBlocks) return std::nullopt;
  if (card::kDataStart + std::int64_t(blocks) * card::kBlockSize > diskBytes) return std::nullopt;
  static_assert(card::kIndexCopy1 + 0xFFFF * card::kRecordSize <= card::kIndexCopy2);
  static_assert(card::kIndexCopy2 + 0xFFFF * card::kRecordSize <= card::kSettingsSector);
  return blocks;
}

std::uint32_t NextCardId(std::optional<std::uint32_t> oldCardId) {
  if (!oldCardId) return kFallbackCardId;
  const std::uint32_t next = *oldCardId + 5;
  return next == 0 ? 5 : next;  // 0 marks no card: step on once more
}

std::array<std::uint8_t, 512> PlainPartitionTable(std::int64_t diskBytes, std::uint32_t sectorSize,
                                                  std::uint32_t signature) {
  std::array<std::uint8_t, 512> s{};
  const std::int64_t start = kPartitionStartBytes / sectorSize;
  const std::int64_t total = diskBytes / sectorSize;
  const std::int64_t count = std::clamp<std::int64_t>(total - start, 0, 0xFFFFFFFF);
  Put32(s.data() + 440, signature);
  std::uint8_t* e = s.data() + kDiskHeadTableOffset;
  e[0] = 0x00;  // not active
  PutChs(e + 1, start);
  e[4] = 0x0C;  // FAT32 with LBA
  PutChs(e + 5, start + count - 1);
  Put32(e + 8, std::uint32_t(start));
  Put32(e + 12, std::uint32_t(count));
  s[510] = 0x55;
  s[511] = 0xAA;
  return s;
}

std::optional<CardJobPlan> PlanCardJob(const CardJobRequest& request, CardJobOutcome* refusal) {
  const std::optional<DiskInspection> inspected = InspectDisk(request.device, request.programFolder);
  if (!inspected) {
    *refusal = Refused({}, request.device + " is not a disk of this computer");
    return std::nullopt;
  }
  if (std::string why = FormatRefusal(*inspected, kRunsFromDiskText); !why.empty()) {
    *refusal = why == kRunsFromDiskText ? Refused(why) : Refused({}, why);
    return std::nullopt;
  }
  CardJobPlan plan;
  plan.request = request;
  plan.drive = inspected->entry;
  CStoReader disk;
  if (!disk.OpenFile(request.device, CStoReader::kRead) || !IsSameDisk(disk.Device(), plan.drive)) {
    *refusal = Refused({}, disk.IsOpen() ? request.device + " changed while it was checked: choose it again"
                                         : disk.LastError());
    return std::nullopt;
  }
  if (disk.Device().IsReadOnly()) {
    *refusal = Refused({}, request.device + " is write-protected (check the card's lock switch)");
    return std::nullopt;
  }
  plan.diskBytes = disk.Size();
  plan.sectorSize = disk.Device().SectorSize();
  if (std::uint64_t sequence = 0; disk.Device().DiskSequence(&sequence)) plan.diskSequence = sequence;
  if (plan.diskBytes <= 0) {
    *refusal = Refused({}, "the size of " + request.device + " cannot be read");
    return std::nullopt;
  }
  if (request.job == CardJob::Format) return PlanFormat(std::move(plan), disk, refusal);
  if (plan.diskBytes < kPartitionStartBytes + kMinRestoreBytes) {
    *refusal = Refused(kTooLowSpaceText, request.device + " is too small for a FAT32 partition");
    return std::nullopt;
  }
  plan.settingsValid = LoadCardSettings(disk, &plan.settings);
  return plan;
}

CardJobOutcome RunCardJob(const CardJobPlan& plan, std::atomic<int>* percent) {
  CStoReader disk;
  if (!disk.OpenFile(plan.drive.text, CStoReader::kReadWrite | CStoReader::kExclusive)) {
    percent->store(0);
    return Refused(kCloseFilesText, disk.LastError());
  }
  if (const std::string why = ChangeSincePlan(plan, disk.Device()); !why.empty())
    return Refused({}, plan.drive.text + " is no longer the disk that was chosen (" + why + "): nothing was written");
  JobWriter writer(disk, percent);
  return plan.request.job == CardJob::Format ? RunFormat(plan, disk, writer) : RunRestore(plan, disk, writer);
}
