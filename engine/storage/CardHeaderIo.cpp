/*
 * Builds, validates and stores the card header, which is kept in host order in memory and in card
 * order on disk. Reading checks the stored bytes before swapping them, and writing swaps a copy
 * before computing its check word. The drive-number overloads open their own reader and pass it to
 * the overloads that take an open disk.
 */
#include "engine/storage/CardHeaderIo.h"

#include <cstring>
#include <ctime>

#include "engine/storage/CardLayout.h"

int BlockCountForSize(std::int64_t diskBytes) {
  if (diskBytes <= card::kDataStart) return card::kFallbackBlockCount;
  // A disk only a few blocks past the data start would go negative.
  const std::int64_t blocks = (diskBytes - card::kDataStart) / card::kBlockSize - card::kSpareBlocks;
  if (blocks < 0) return 0;
  // The cap protects the 16-bit header field: 65536 blocks would otherwise be stored as 0.
  return blocks > 0xFFFF ? 0xFFFF : int(blocks);
}

void FillCardHeader(CStoReader& disk, CardHeader* out, std::uint32_t cardId) {
  std::memset(out, 0, sizeof *out);
  std::memcpy(out->magic, kHeaderMagic, 4);
  out->unknown4 = 0x10000000;
  out->one8 = 1;
  out->one10 = 1;
  DiskGeometry geometry;
  // A failed geometry query counts as size 0, so the header still gets the fallback block count.
  const std::int64_t bytes = disk.GetGeometry(&geometry) ? geometry.Bytes() : 0;
  out->blockCount = std::uint16_t(BlockCountForSize(bytes));
  TimeToCardTime(TimeSeconds(std::time(nullptr)) - TimeZoneBias(), &out->created);
  out->cardId = cardId;
  out->check = XorCheck(out, 512);
}

bool BuildCardHeader(int drive, CardHeader* out, std::uint32_t cardId) {
  CStoReader disk;
  if (!disk.OpenDrive(drive, CStoReader::kRead)) return false;
  FillCardHeader(disk, out, cardId);
  return true;
}

bool ReadCardHeaderCopy(CStoReader& disk, CardHeader* out, std::int64_t offset) {
  const bool ok = disk.Seek(offset) && disk.Read(out, sizeof *out) && HasMagic(out, kHeaderMagic) &&
                  XorCheck(out, 512) == out->check;
  if (!ok) {
    FillCardHeader(disk, out, kFallbackCardId);
    return false;
  }
  SwapCardHeader(out);
  return true;
}

bool ReadCardHeader(CStoReader& disk, CardHeader* out) {
  // A bad first copy ends the read with a fresh header in the output; if only the second is bad,
  // the output keeps the first copy despite the false result.
  if (!ReadCardHeaderCopy(disk, out, card::kHeaderCopy1)) return false;
  CardHeader second;
  if (!ReadCardHeaderCopy(disk, &second, card::kHeaderCopy2)) return false;
  if (second.cardId != out->cardId) *out = second;
  return true;
}

bool ReadCardHeader(int drive, CardHeader* out) {
  CStoReader disk;
  if (!disk.OpenDrive(drive, CStoReader::kRead)) return false;
  return ReadCardHeader(disk, out);
}

bool WriteCardHeader(CStoReader& disk, const CardHeader& header, std::int64_t offset) {
  CardHeader stored = header;
  SwapCardHeader(&stored);
  // Any check word the caller's header carries is replaced, since it may cover host-order bytes.
  stored.check = XorCheck(&stored, 512);
  return disk.Seek(offset) && disk.Write(&stored, sizeof stored);
}

bool WriteCardHeader(int drive, const CardHeader& header, std::int64_t offset) {
  CStoReader disk;
  if (!disk.OpenDrive(drive, CStoReader::kReadWrite)) return false;
  // Sync runs only after a successful write; callers of the open-disk overload must sync
  // themselves.
  return WriteCardHeader(disk, header, offset) && disk.Sync();
}
