#include <gtest/gtest.h>

#include <string>

#include "engine/export/H264Sps.h"
#include "engine/export/PictureGather.h"
#include "tests/support/H264Stream.h"

namespace {
std::vector<NalUnit> Encode(int w, int h, int frames, int gop, int slices = 1) {
  std::string error;
  H264StreamSpec spec{w, h, frames, gop, 25};
  spec.slices = slices;
  auto nals = EncodeH264(spec, &error);
  EXPECT_FALSE(nals.empty()) << error;
  return nals;
}

std::vector<std::vector<std::uint8_t>> Gather(const std::vector<NalUnit>& nals, CPictureGather& g,
                                              std::vector<bool>* keys) {
  std::vector<std::vector<std::uint8_t>> out;
  CPictureGather::Sample done;
  for (const NalUnit& n : nals) {
    if (g.Add(n.bytes.data(), n.bytes.size(), &done)) {
      out.emplace_back(done.data, done.data + done.size);
      keys->push_back(done.key);
    }
  }
  if (g.Flush(&done)) {
    out.emplace_back(done.data, done.data + done.size);
    keys->push_back(done.key);
  }
  return out;
}
}  // namespace

TEST(PictureGather, EachPictureBecomesOneSampleWithItsParameterSetsAndSei) {
  for (int slices : {1, 3}) {
    const auto nals = Encode(352, 288, 30, 10, slices);
    const auto expected = PictureSamples(nals);
    int slicesSeen = 0;
    for (const NalUnit& n : nals) slicesSeen += n.IsPicture();
    ASSERT_EQ(slicesSeen, 30 * slices);
    CPictureGather g(10 << 20);
    std::vector<bool> keys;
    const auto pictures = Gather(nals, g, &keys);
    ASSERT_EQ(pictures.size(), 30u) << slices << " slices";
    EXPECT_EQ(pictures, expected);
    for (std::size_t i = 0; i < pictures.size(); ++i) EXPECT_EQ(keys[i], i % 10 == 0) << "picture " << i;
    EXPECT_EQ(pictures[0][4], 0x67) << "the first sample starts with its parameter sets";
    EXPECT_FALSE(g.Overflowed());
  }
}

TEST(PictureGather, APictureLargerThanTheLimitIsDroppedWhole) {
  const auto nals = Encode(352, 288, 3, 10);
  const auto expected = PictureSamples(nals);
  CPictureGather g(expected[0].size() - 1);  // the key picture does not fit
  std::vector<bool> keys;
  const auto pictures = Gather(nals, g, &keys);
  EXPECT_TRUE(g.Overflowed());
  EXPECT_EQ(pictures.size(), 2u);
  for (const auto& p : pictures) EXPECT_LT(p.size(), expected[0].size());
}

TEST(H264Sps, GivesThePictureSizeOfEverySize) {
  const std::pair<int, int> sizes[] = {{352, 288}, {720, 576}, {720, 480}, {176, 144}, {1280, 720}, {642, 362}};
  for (auto [w, h] : sizes) {
    const auto nals = Encode(w, h, 1, 1);
    ASSERT_EQ(nals[0].Header(), 0x67);
    const std::vector<std::uint8_t>& sps = nals[0].bytes;
    PictureSize size;
    ASSERT_TRUE(ParseSpsPictureSize(sps.data() + 4, sps.size() - 4, &size)) << w << "x" << h;
    EXPECT_EQ(size.width, w);
    EXPECT_EQ(size.height, h);
    // Cut short anywhere, the set gives no size or a size, never a read past its end.
    for (std::size_t n = 0; n < sps.size() - 4; ++n) ParseSpsPictureSize(sps.data() + 4, n, &size);
  }
  const std::uint8_t pps[] = {0x68, 0xCE, 0x38, 0x80};
  PictureSize size;
  EXPECT_FALSE(ParseSpsPictureSize(pps, sizeof pps, &size)) << "not a sequence parameter set";
}

// A high-profile set whose first scaling list starts with a delta of
// 2^31 - 1 (the largest a 32-bit Exp-Golomb code gives) is refused, never
// summed into an overflow; the same set with a delta of 0 gives its size.
TEST(H264Sps, RefusesAScalingDeltaNoEncoderWrites) {
  const auto sps = [](const std::string& delta) {
    std::string bits = "01100100" "0000000000011110";  // profile 100, constraints, level 30
    bits += "1" "010" "1" "1" "0";                      // set 0, 4:2:0, 8-bit, no bypass
    bits += "1" "1" + delta;                            // scaling matrix, list 0 present, its first delta
    bits += std::string(15, '1') + std::string(7, '0');  // the rest of list 0, no other list
    bits += "1" "1" "1" "010" "0" "000010110" "000010010" "1" "1" "0" "1";  // 352 x 288, stop bit
    while (bits.size() % 8) bits += '0';
    std::vector<std::uint8_t> nal = {0x67};
    for (std::size_t i = 0; i < bits.size(); i += 8) nal.push_back(std::uint8_t(std::stoi(bits.substr(i, 8), nullptr, 2)));
    return nal;
  };
  PictureSize size;
  const auto huge = sps(std::string(31, '0') + "1" + std::string(30, '1') + "0");
  EXPECT_FALSE(ParseSpsPictureSize(huge.data(), huge.size(), &size));
  const auto sound = sps("1");
  ASSERT_TRUE(ParseSpsPictureSize(sound.data(), sound.size(), &size));
  EXPECT_EQ(size.width, 352);
  EXPECT_EQ(size.height, 288);
}
