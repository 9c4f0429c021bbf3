#include "engine/storage/CardProbe.h"

#include <cstring>
#include <vector>

#include "engine/storage/CardLayout.h"

namespace {
// A sector-aligned read around the signature that suits 512- and 4096-byte sectors.
constexpr std::int64_t kProbeAlign = 4096;
constexpr std::uint8_t kOlderSignature[4] = {0x00, 0x41, 0x46, 0x53};
}  // namespace

bool ProbeOlderLayout(CStoReader& reader, int drive) {
  reader.Close();
  if (!reader.OpenDrive(drive, CStoReader::kRead)) return false;
  const std::int64_t start = card::kOlderLayoutProbe / kProbeAlign * kProbeAlign;
  const std::size_t within = std::size_t(card::kOlderLayoutProbe - start);
  std::vector<std::uint8_t> sector(kProbeAlign);
  const bool read = reader.Seek(start) && reader.Read(sector.data(), sector.size());
  reader.Close();
  return read && std::memcmp(sector.data() + within, kOlderSignature, sizeof kOlderSignature) == 0;
}
