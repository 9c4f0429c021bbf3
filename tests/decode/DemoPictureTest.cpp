// The demo's pictures decode close to what the fixture drew: a bit rate too
// low for a channel's picture size shows as blocks and smears, which a
// newcomer takes for a decoder fault.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "tools/fixture/FixturePicture.h"
#include "tools/fixture/StreamFixture.h"

namespace {

struct AvFree {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
  void operator()(AVFrame* f) const { av_frame_free(&f); }
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};

// Each picture's NAL units back to back, by the number it shows.
std::map<int, std::vector<std::uint8_t>> Pictures(const FixtureChannel& ch, int count) {
  std::map<int, std::vector<std::uint8_t>> out;
  for (const FixtureRecord& r : ch.records) {
    if (r.kind != kFixtureNal || r.picture >= count) continue;
    const std::uint8_t* bytes = ch.Bytes(r);
    out[r.picture].insert(out[r.picture].end(), bytes, bytes + 4 + r.payloadSize);
  }
  return out;
}

// Luma PSNR of a decoded picture against the one drawn, in dB.
double LumaPsnr(const AVFrame* got, const AVFrame* drawn) {
  double sum = 0;
  for (int y = 0; y < drawn->height; ++y)
    for (int x = 0; x < drawn->width; ++x) {
      const double d = double(got->data[0][y * got->linesize[0] + x]) - drawn->data[0][y * drawn->linesize[0] + x];
      sum += d * d;
    }
  const double mse = sum / (double(drawn->width) * drawn->height);
  return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

}  // namespace

TEST(DemoPictures, EveryChannelDecodesCloseToWhatWasDrawn) {
  constexpr int kPictures = 75;      // three groups of pictures
  constexpr double kWorstDb = 34.0;  // blocks and smears lie well below
  const StreamFixture& demo = DemoStream();
  ASSERT_EQ(demo.channels.size(), 8u);
  for (const FixtureChannel& ch : demo.channels) {
    SCOPED_TRACE("channel " + std::to_string(ch.channel + 1));
    std::unique_ptr<AVCodecContext, AvFree> codec(avcodec_alloc_context3(avcodec_find_decoder(AV_CODEC_ID_H264)));
    ASSERT_EQ(avcodec_open2(codec.get(), codec->codec, nullptr), 0);
    std::unique_ptr<AVPacket, AvFree> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, AvFree> got(av_frame_alloc()), drawn(av_frame_alloc());
    drawn->format = AV_PIX_FMT_YUV420P;
    drawn->width = ch.width;
    drawn->height = ch.height;
    ASSERT_EQ(av_frame_get_buffer(drawn.get(), 0), 0);
    H264EncodeSpec spec;
    spec.width = ch.width;
    spec.height = ch.height;
    spec.label = ch.channel + 1;
    spec.clockStart = demo.Chunk(ch.chunks.front()).time;
    int decoded = 0;
    double worst = 99;
    for (auto& [number, bytes] : Pictures(ch, kPictures)) {
      packet->data = bytes.data();
      packet->size = int(bytes.size());
      ASSERT_EQ(avcodec_send_packet(codec.get(), packet.get()), 0) << "picture " << number;
      while (avcodec_receive_frame(codec.get(), got.get()) == 0) {
        ASSERT_EQ(got->width, ch.width);
        DrawFixturePicture(drawn.get(), spec, decoded++);
        worst = std::min(worst, LumaPsnr(got.get(), drawn.get()));
      }
    }
    EXPECT_EQ(decoded, kPictures);
    EXPECT_GE(worst, kWorstDb) << ch.width << " x " << ch.height;
  }
}
