/*
 * Draws a moving gradient, encodes it with libx264 and returns the stream both as single NAL units
 * and as whole pictures. EncodeTestStream drains the encoder after each frame it sends. Every
 * packet received first opens a new entry in pictures, because SplitNals appends to the last entry
 * while it also adds to nals.
 */
#include "tests/export/H264TestStream.h"

#include <stdexcept>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
}

namespace {
void SplitNals(const AVPacket* pkt, int picture, TestStream* out) {
  const std::uint8_t* p = pkt->data;
  const int n = pkt->size;
  std::vector<int> starts;  // payload starts
  for (int i = 0; i + 3 <= n; ++i) {
    if (p[i] == 0 && p[i + 1] == 0 && p[i + 2] == 1) {
      starts.push_back(i + 3);
      i += 2;
    }
  }
  for (std::size_t k = 0; k < starts.size(); ++k) {
    // For 00 00 00 01 67 AA 00 00 00 01 68 the starts are 4 and 10, so the first end is 7 and
    // trimming makes it 6, leaving 67 AA. No payload is lost, as a NAL unit may not end in a zero
    // byte.
    int end = k + 1 < starts.size() ? starts[k + 1] - 3 : n;
    while (end > starts[k] && p[end - 1] == 0) --end;  // the next start code's leading zero
    TestNal nal;
    nal.picture = picture;
    // Three-byte start codes become four bytes too, so the header is at index 4 for
    // TestNal::Header.
    nal.bytes = {0, 0, 0, 1};
    nal.bytes.insert(nal.bytes.end(), p + starts[k], p + end);
    out->pictures.back().insert(out->pictures.back().end(), nal.bytes.begin(), nal.bytes.end());
    out->nals.push_back(std::move(nal));
  }
}
}  // namespace

TestStream EncodeTestStream(int width, int height, int frameRate, int pictures, int gop, int slices) {
  av_log_set_level(AV_LOG_ERROR);
  const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
  if (!codec) throw std::runtime_error("libx264 is not available");
  AVCodecContext* c = avcodec_alloc_context3(codec);
  c->width = width;
  c->height = height;
  c->pix_fmt = AV_PIX_FMT_YUV420P;
  c->time_base = {1, frameRate};
  c->framerate = {frameRate, 1};
  c->gop_size = gop;
  c->keyint_min = gop;
  c->max_b_frames = 0;
  c->bit_rate = 200000;
  av_opt_set(c->priv_data, "preset", "ultrafast", 0);
  av_opt_set(c->priv_data, "profile", "baseline", 0);
  // Without scenecut=0 x264 could add key pictures of its own between those that gop asks for.
  const std::string params = "scenecut=0:sliced-threads=0:slices=" + std::to_string(slices);
  av_opt_set(c->priv_data, "x264-params", params.c_str(), 0);
  c->thread_count = 1;
  if (avcodec_open2(c, codec, nullptr) < 0) throw std::runtime_error("cannot open libx264");
  AVFrame* f = av_frame_alloc();
  f->format = c->pix_fmt;
  f->width = width;
  f->height = height;
  av_frame_get_buffer(f, 0);
  AVPacket* pkt = av_packet_alloc();
  TestStream out{width, height, frameRate, {}, {}};
  int received = 0;
  auto drain = [&] {
    while (avcodec_receive_packet(c, pkt) == 0) {
      out.pictures.emplace_back();
      SplitNals(pkt, received++, &out);
      av_packet_unref(pkt);
    }
  };
  for (int i = 0; i < pictures; ++i) {
    // The encoder may still hold a reference to the last frame's buffer; this gives f its own copy
    // if so.
    av_frame_make_writable(f);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) f->data[0][y * f->linesize[0] + x] = std::uint8_t(x + y + i * 3);
    for (int y = 0; y < height / 2; ++y)
      for (int x = 0; x < width / 2; ++x) {
        f->data[1][y * f->linesize[1] + x] = std::uint8_t(128 + y + i);
        f->data[2][y * f->linesize[2] + x] = std::uint8_t(64 + x);
      }
    f->pts = i;
    avcodec_send_frame(c, f);
    drain();
  }
  // A null frame ends the input, so the last drain also gets pictures the encoder held back.
  avcodec_send_frame(c, nullptr);
  drain();
  av_packet_free(&pkt);
  av_frame_free(&f);
  avcodec_free_context(&c);
  return out;
}
