/*
 * Turns encoder output or a raw byte stream into NAL units, groups them into one sample per
 * picture, and reads a picture's number back from its decoded bars. Both sources pass through
 * FromFixture(), which gives a picture number to slices only. PictureSamples() relies on those
 * numbers to find where a picture ends.
 */
#include "tests/support/H264Stream.h"

#include "tools/fixture/H264Encoder.h"

namespace {
constexpr int kBits = 12;  // frame numbers up to 4095

std::vector<NalUnit> FromFixture(std::vector<FixtureNal>&& nals) {
  std::vector<NalUnit> out;
  out.reserve(nals.size());
  for (FixtureNal& f : nals) {
    NalUnit n;
    n.bytes = std::move(f.bytes);
    if (n.IsPicture()) n.frame = f.picture;
    out.push_back(std::move(n));
  }
  return out;
}
}  // namespace

// The whole header byte is compared, so the reference bits count too, not only the unit type.
bool NalUnit::IsKey() const { return Header() == 0x65 || Header() == 0x67 || Header() == 0x68; }
bool NalUnit::IsPicture() const { return Header() == 0x65 || Header() == 0x41 || Header() == 0x61; }

std::vector<NalUnit> SplitAnnexB(const std::vector<std::uint8_t>& s) {
  std::vector<FixtureNal> nals;
  SplitAnnexBUnits(s.data(), s.size(), -1, &nals);
  return FromFixture(std::move(nals));
}

// The fixtures' encoder at its constant quality, as these tests and benchmarks always used it.
std::vector<NalUnit> EncodeH264(const H264StreamSpec& spec, std::string* error) {
  H264EncodeSpec e;
  e.width = spec.width;
  e.height = spec.height;
  e.frameRate = spec.fps;
  e.gop = spec.gop;
  e.pictures = spec.frames;
  e.kbits = 0;
  e.texture = spec.texture;
  e.slices = spec.slices;
  e.preset = "veryfast";
  e.baseline = false;
  return FromFixture(EncodeFixtureH264(e, error));
}

std::vector<std::vector<std::uint8_t>> PictureSamples(const std::vector<NalUnit>& nals) {
  std::vector<std::vector<std::uint8_t>> pictures;
  std::vector<std::uint8_t> current;
  int frame = -1;
  for (const NalUnit& n : nals) {
    // A picture ends at the next unit that is no slice or has another number. SPS, PPS, slice 0,
    // slice 0, slice 1 become two samples, of four units and one. Slices need numbers from 0 up,
    // as -1 means that no picture is open.
    if ((!n.IsPicture() || n.frame != frame) && frame >= 0) {
      pictures.push_back(std::move(current));
      current.clear();
      frame = -1;
    }
    current.insert(current.end(), n.bytes.begin(), n.bytes.end());
    if (n.IsPicture()) frame = n.frame;
  }
  // Units after the last picture's slices belong to no picture and are dropped.
  if (frame >= 0) pictures.push_back(std::move(current));
  return pictures;
}

int ReadFrameNumber(const QImage& picture) {
  if (picture.isNull()) return -1;
  const int w = picture.width(), y = picture.height() / 4;
  int number = 0;
  for (int bit = 0; bit < kBits; ++bit) {
    // The middle of each bar: at width 320, bit 0 is read at x = 13 and bit 11 at x = 306.
    const int x = (2 * bit + 1) * w / (2 * kBits);
    const int g = qGray(picture.pixel(x, y));
    // Bright is 1 and dark is 0, lowest bit at the left: bars 0 and 2 bright give 5. A grey from
    // 61 to 200 makes the whole number unreadable.
    if (g > 200) number |= 1 << bit;
    else if (g > 60) return -1;
  }
  return number;
}
