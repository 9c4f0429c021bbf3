#include <gtest/gtest.h>

#include "engine/export/H264Sps.h"
#include "engine/export/PictureGather.h"
#include "tests/export/H264TestStream.h"

namespace {
std::vector<std::vector<std::uint8_t>> Gather(const TestStream& s, CPictureGather& g, std::vector<bool>* keys) {
  std::vector<std::vector<std::uint8_t>> out;
  CPictureGather::Sample done;
  for (const TestNal& n : s.nals) {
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
    const TestStream s = EncodeTestStream(352, 288, 25, 30, 10, slices);
    CPictureGather g(10 << 20);
    std::vector<bool> keys;
    const auto pictures = Gather(s, g, &keys);
    ASSERT_EQ(pictures.size(), s.pictures.size()) << slices << " slices";
    for (std::size_t i = 0; i < pictures.size(); ++i) {
      EXPECT_EQ(pictures[i], s.pictures[i]) << "picture " << i << ", " << slices << " slices";
      EXPECT_EQ(keys[i], i % 10 == 0) << "picture " << i;
    }
    EXPECT_EQ(s.pictures[0][4], 0x67) << "the first sample starts with its parameter sets";
    EXPECT_FALSE(g.Overflowed());
  }
}

TEST(PictureGather, APictureLargerThanTheLimitIsDroppedWhole) {
  const TestStream s = EncodeTestStream(352, 288, 25, 3, 10);
  std::size_t largest = 0;
  for (const auto& p : s.pictures) largest = std::max(largest, p.size());
  CPictureGather g(s.pictures[0].size() - 1);  // the key picture does not fit
  std::vector<bool> keys;
  const auto pictures = Gather(s, g, &keys);
  EXPECT_TRUE(g.Overflowed());
  for (const auto& p : pictures) EXPECT_LT(p.size(), s.pictures[0].size());
  EXPECT_LT(pictures.size(), s.pictures.size());
}

TEST(H264Sps, GivesThePictureSizeOfEverySize) {
  const std::pair<int, int> sizes[] = {{352, 288}, {720, 576}, {720, 480}, {176, 144}, {1280, 720}, {642, 362}};
  for (auto [w, h] : sizes) {
    const TestStream s = EncodeTestStream(w, h, 25, 1, 1);
    ASSERT_EQ(s.nals[0].Header(), 0x67);
    PictureSize size;
    ASSERT_TRUE(ParseSpsPictureSize(s.nals[0].bytes.data() + 4, s.nals[0].bytes.size() - 4, &size)) << w << "x" << h;
    EXPECT_EQ(size.width, w);
    EXPECT_EQ(size.height, h);
    // Cut short anywhere, the set gives no size or a size, never a read past its end.
    for (std::size_t n = 0; n < s.nals[0].bytes.size() - 4; ++n) ParseSpsPictureSize(s.nals[0].bytes.data() + 4, n, &size);
  }
  const std::uint8_t pps[] = {0x68, 0xCE, 0x38, 0x80};
  PictureSize size;
  EXPECT_FALSE(ParseSpsPictureSize(pps, sizeof pps, &size)) << "not a sequence parameter set";
}
