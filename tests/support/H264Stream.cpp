#include "tests/support/H264Stream.h"

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
}

namespace {
constexpr int kBits = 12;  // frame numbers up to 4095

// Bars across the top half: bit i of the frame number, bright for 1.
void DrawFrame(AVFrame* f, int number, bool texture) {
  const int w = f->width, h = f->height;
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row = f->data[0] + y * f->linesize[0];
    for (int x = 0; x < w; ++x) {
      if (y < h / 2) {
        const int bit = x * kBits / w;
        row[x] = (number >> bit) & 1 ? 235 : 16;
      } else {
        row[x] = texture ? std::uint8_t((x * 7 + y * 13 + number * 5) ^ ((x * y + number * 31) >> 3))
                         : std::uint8_t(16 + (y * 200 / h));
      }
    }
  }
  for (int p = 1; p < 3; ++p)
    for (int y = 0; y < h / 2; ++y) std::memset(f->data[p] + y * f->linesize[p], 128, w / 2);
}
}  // namespace

bool NalUnit::IsKey() const { return Header() == 0x65 || Header() == 0x67 || Header() == 0x68; }
bool NalUnit::IsPicture() const { return Header() == 0x65 || Header() == 0x41 || Header() == 0x61; }

std::vector<NalUnit> SplitAnnexB(const std::vector<std::uint8_t>& s) {
  std::vector<NalUnit> out;
  std::vector<std::size_t> starts;  // first byte after each start code
  for (std::size_t i = 0; i + 3 <= s.size(); ++i) {
    if (s[i] == 0 && s[i + 1] == 0 && s[i + 2] == 1) {
      starts.push_back(i + 3);
      i += 2;
    }
  }
  for (std::size_t k = 0; k < starts.size(); ++k) {
    std::size_t end = k + 1 < starts.size() ? starts[k + 1] - 3 : s.size();
    while (end > starts[k] && s[end - 1] == 0) --end;  // the next start code's leading zero
    NalUnit n;
    n.bytes = {0, 0, 0, 1};
    n.bytes.insert(n.bytes.end(), s.begin() + long(starts[k]), s.begin() + long(end));
    out.push_back(std::move(n));
  }
  return out;
}

std::vector<NalUnit> EncodeH264(const H264StreamSpec& spec, std::string* error) {
  std::vector<NalUnit> out;
  const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
  if (!codec) {
    *error = "libx264 encoder not found";
    return out;
  }
  AVCodecContext* c = avcodec_alloc_context3(codec);
  c->width = spec.width;
  c->height = spec.height;
  c->pix_fmt = AV_PIX_FMT_YUV420P;
  c->time_base = {1, spec.fps};
  c->framerate = {spec.fps, 1};
  c->gop_size = spec.gop;
  c->keyint_min = spec.gop;
  c->max_b_frames = 0;
  c->thread_count = 1;  // one slice a picture
  av_opt_set(c->priv_data, "preset", "veryfast", 0);
  av_opt_set(c->priv_data, "tune", "zerolatency", 0);
  const std::string params = "scenecut=0:repeat-headers=1:sliced-threads=0:slices=" + std::to_string(spec.slices);
  av_opt_set(c->priv_data, "x264-params", params.c_str(), 0);
  AVFrame* f = av_frame_alloc();
  AVPacket* pkt = av_packet_alloc();
  bool ok = avcodec_open2(c, codec, nullptr) >= 0;
  if (ok) {
    f->format = c->pix_fmt;
    f->width = c->width;
    f->height = c->height;
    ok = av_frame_get_buffer(f, 0) >= 0;
  }
  auto collect = [&] {
    while (avcodec_receive_packet(c, pkt) >= 0) {
      std::vector<NalUnit> nals = SplitAnnexB(std::vector<std::uint8_t>(pkt->data, pkt->data + pkt->size));
      for (NalUnit& n : nals) {
        if (n.IsPicture()) n.frame = int(pkt->pts);
        out.push_back(std::move(n));
      }
      av_packet_unref(pkt);
    }
  };
  for (int i = 0; ok && i < spec.frames; ++i) {
    ok = av_frame_make_writable(f) >= 0;
    DrawFrame(f, i, spec.texture);
    f->pts = i;
    ok = ok && avcodec_send_frame(c, f) >= 0;
    collect();
  }
  if (ok) {
    avcodec_send_frame(c, nullptr);
    collect();
  } else {
    *error = "encoding failed";
    out.clear();
  }
  av_packet_free(&pkt);
  av_frame_free(&f);
  avcodec_free_context(&c);
  return out;
}

std::vector<std::vector<std::uint8_t>> PictureSamples(const std::vector<NalUnit>& nals) {
  std::vector<std::vector<std::uint8_t>> pictures;
  std::vector<std::uint8_t> current;
  int frame = -1;
  for (const NalUnit& n : nals) {
    if ((!n.IsPicture() || n.frame != frame) && frame >= 0) {
      pictures.push_back(std::move(current));
      current.clear();
      frame = -1;
    }
    current.insert(current.end(), n.bytes.begin(), n.bytes.end());
    if (n.IsPicture()) frame = n.frame;
  }
  if (frame >= 0) pictures.push_back(std::move(current));
  return pictures;
}

int ReadFrameNumber(const QImage& picture) {
  if (picture.isNull()) return -1;
  const int w = picture.width(), y = picture.height() / 4;
  int number = 0;
  for (int bit = 0; bit < kBits; ++bit) {
    const int x = (2 * bit + 1) * w / (2 * kBits);
    const int g = qGray(picture.pixel(x, y));
    if (g > 200) number |= 1 << bit;
    else if (g > 60) return -1;
  }
  return number;
}
