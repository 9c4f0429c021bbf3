#include <gtest/gtest.h>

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
