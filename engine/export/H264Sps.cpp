/*
 * Walks the bits of a sequence parameter set in their fixed order and works out the cropped
 * picture size. Fields with no bearing on the size are still read, because the variable-length
 * codes before it decide where it starts. BitReader turns a read past the end into zeros and a
 * lasting error flag, so the parser can run on and test Ok() once before it computes the size.
 */
#include "engine/export/H264Sps.h"

#include <vector>

namespace {
// Reads bits of the payload with the emulation prevention bytes taken out.
class BitReader {
 public:
  // A 3 after two zero bytes is dropped and the zero count restarts: 00 00 03 01 is stored as 00
  // 00 01.
  BitReader(const std::uint8_t* p, std::size_t n) {
    m_bytes.reserve(n);
    int zeros = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (zeros >= 2 && p[i] == 3) {
        zeros = 0;
        continue;
      }
      zeros = p[i] == 0 ? zeros + 1 : 0;
      m_bytes.push_back(p[i]);
    }
  }
  bool Ok() const { return m_ok; }
  std::uint32_t Bit() {
    if (m_pos >= m_bytes.size() * 8) {
      m_ok = false;
      return 0;
    }
    const std::uint32_t b = (m_bytes[m_pos / 8] >> (7 - m_pos % 8)) & 1;
    ++m_pos;
    return b;
  }
  std::uint32_t Bits(int n) {
    std::uint32_t v = 0;
    while (n-- > 0) v = v << 1 | Bit();
    return v;
  }
  // Exp-Golomb; more than 31 leading zeros is not a valid code.
  std::uint32_t Ue() {
    // Example: in 00101 two zeros are counted, the 1 ends the run, and the two bits 01 give 3 + 1
    // = 4.
    int zeros = 0;
    while (m_ok && Bit() == 0) {
      if (++zeros > 31) {
        m_ok = false;
        return 0;
      }
    }
    return zeros ? ((1u << zeros) - 1 + Bits(zeros)) : 0;
  }
  std::int32_t Se() {
    // Codes 1, 2, 3, 4 map to 1, -1, 2, -2.
    const std::uint32_t k = Ue();
    return (k & 1) ? std::int32_t((k + 1) / 2) : -std::int32_t(k / 2);
  }

 private:
  std::vector<std::uint8_t> m_bytes;
  std::size_t m_pos = 0;
  bool m_ok = true;
};

bool HasChromaInfo(std::uint32_t profile) {
  switch (profile) {
    case 100: case 110: case 122: case 244: case 44: case 83: case 86: case 118: case 128: case 138:
    case 139: case 134: case 135:
      return true;
    default:
      return false;
  }
}

// False for a delta outside -128..127, which no encoder writes (and which
// would overflow the sum).
bool SkipScalingList(BitReader& r, int count) {
  int last = 8, next = 8;
  for (int j = 0; j < count && r.Ok(); ++j) {
    if (next != 0) {
      const std::int32_t delta = r.Se();
      if (delta < -128 || delta > 127) return false;
      // Adding 256 keeps the remainder from going negative. With last at 8, a delta of -8 gives 0,
      // after which no more deltas are read for this list.
      next = (last + delta + 256) % 256;
    }
    last = next == 0 ? last : next;
  }
  return true;
}
}  // namespace

bool ParseSpsPictureSize(const std::uint8_t* nal, std::size_t size, PictureSize* out) {
  if (size < 4 || (nal[0] & 0x1F) != 7) return false;
  BitReader r(nal + 1, size - 1);
  const std::uint32_t profile = r.Bits(8);
  r.Bits(16);  // constraint flags, level
  if (r.Ue() > 31) return false;
  std::uint32_t chroma = 1;
  bool separatePlanes = false;
  if (HasChromaInfo(profile)) {
    chroma = r.Ue();
    if (chroma > 3) return false;
    if (chroma == 3) separatePlanes = r.Bit();
    if (r.Ue() > 6 || r.Ue() > 6) return false;  // bit depths
    r.Bit();
    if (r.Bit()) {
      // Each list has its own presence bit; the first six hold 16 entries, the others 64.
      for (int i = 0; i < (chroma != 3 ? 8 : 12); ++i)
        if (r.Bit() && !SkipScalingList(r, i < 6 ? 16 : 64)) return false;
    }
  }
  if (r.Ue() > 12) return false;  // log2 of the largest frame number - 4
  const std::uint32_t pocType = r.Ue();
  if (pocType == 0) {
    if (r.Ue() > 12) return false;
  } else if (pocType == 1) {
    r.Bit();
    r.Se();
    r.Se();
    const std::uint32_t cycle = r.Ue();
    if (cycle > 255) return false;
    for (std::uint32_t i = 0; i < cycle && r.Ok(); ++i) r.Se();
  } else if (pocType != 2) {
    return false;
  }
  r.Ue();   // reference frames
  r.Bit();  // gaps allowed
  const std::uint32_t widthMbs = r.Ue() + 1;
  const std::uint32_t heightUnits = r.Ue() + 1;
  const std::uint32_t frameMbsOnly = r.Bit();
  if (!frameMbsOnly) r.Bit();
  r.Bit();  // direct 8x8 inference
  std::uint32_t crop[4] = {0, 0, 0, 0};
  if (r.Bit())
    for (std::uint32_t& c : crop) c = r.Ue();
  if (!r.Ok() || widthMbs > 1024 || heightUnits > 1024) return false;

  const std::uint32_t arrayType = separatePlanes ? 0 : chroma;
  const std::uint32_t cropX = arrayType == 0 ? 1 : (arrayType == 3 ? 1 : 2);
  // One crop unit covers two rows in 4:2:0, and twice as many when frameMbsOnly is 0. Example with
  // frameMbsOnly 1: 68 units of 16 rows make 1088, and a bottom crop of 4 takes off 8, leaving
  // 1080.
  const std::uint32_t cropY = (arrayType == 0 ? 1 : (arrayType == 1 ? 2 : 1)) * (2 - frameMbsOnly);
  const std::int64_t width = std::int64_t(widthMbs) * 16 - std::int64_t(cropX) * (crop[0] + crop[1]);
  const std::int64_t height =
      std::int64_t(heightUnits) * 16 * (2 - frameMbsOnly) - std::int64_t(cropY) * (crop[2] + crop[3]);
  if (width <= 0 || height <= 0) return false;
  out->width = int(width);
  out->height = int(height);
  return true;
}
