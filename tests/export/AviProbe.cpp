/*
 * Turns an AVI file into plain data that tests can compare. ProbeAvi opens it with libavformat,
 * takes the stream parameters and then copies out the packets in the order the library returns
 * them; Video and AudioBytes pick from those packets by stream number, counting on video as stream
 * 0 and sound as stream 1. ReadAviVideoTags goes round the library and finds two codes in the raw
 * bytes.
 */
#include "tests/export/AviProbe.h"

#include <cstring>
#include <fstream>
#include <iterator>

extern "C" {
#include <libavformat/avformat.h>
}

// The pointers lead into packets, so they hold only while this object lives and packets is
// unchanged.
std::vector<const ProbedPacket*> ProbedAvi::Video() const {
  std::vector<const ProbedPacket*> v;
  for (const ProbedPacket& p : packets)
    if (p.stream == 0) v.push_back(&p);
  return v;
}

std::vector<std::uint8_t> ProbedAvi::AudioBytes() const {
  std::vector<std::uint8_t> a;
  for (const ProbedPacket& p : packets)
    if (p.stream == 1) a.insert(a.end(), p.data.begin(), p.data.end());
  return a;
}

ProbedAvi ProbeAvi(const std::string& path) {
  ProbedAvi out;
  AVFormatContext* fmt = nullptr;
  // On failure avformat_open_input frees the context itself, so only the later exits close it.
  if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0) {
    out.error = "libavformat cannot open " + path;
    return out;
  }
  if (avformat_find_stream_info(fmt, nullptr) < 0) {
    out.error = "no stream info";
    avformat_close_input(&fmt);
    return out;
  }
  for (unsigned i = 0; i < fmt->nb_streams; ++i) {
    const AVStream* s = fmt->streams[i];
    const AVCodecParameters* p = s->codecpar;
    if (p->codec_type == AVMEDIA_TYPE_VIDEO) {
      ++out.videoStreams;
      out.videoCodec = avcodec_get_name(p->codec_id);
      out.width = p->width;
      out.height = p->height;
      out.frameRate = av_q2d(s->avg_frame_rate.num ? s->avg_frame_rate : s->r_frame_rate);
    } else if (p->codec_type == AVMEDIA_TYPE_AUDIO) {
      ++out.audioStreams;
      out.audioCodec = avcodec_get_name(p->codec_id);
      out.sampleRate = p->sample_rate;
      out.audioChannels = p->ch_layout.nb_channels;
    }
  }
  // The library counts in AV_TIME_BASE units, so 2000000 becomes 2.0 s; an unknown duration is
  // negative and becomes 0.
  out.durationSeconds = fmt->duration > 0 ? double(fmt->duration) / AV_TIME_BASE : 0;
  AVPacket* pkt = av_packet_alloc();
  while (av_read_frame(fmt, pkt) >= 0) {
    ProbedPacket p;
    p.stream = pkt->stream_index;
    p.key = (pkt->flags & AV_PKT_FLAG_KEY) != 0;
    // Copied, because the unref below gives up the packet's buffer.
    p.data.assign(pkt->data, pkt->data + pkt->size);
    out.packets.push_back(std::move(p));
    av_packet_unref(pkt);
  }
  av_packet_free(&pkt);
  avformat_close_input(&fmt);
  out.ok = true;
  return out;
}

AviVideoTags ReadAviVideoTags(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(f)), {});
  AviVideoTags tags;
  std::size_t strh = bytes.find("strh");
  while (strh != std::string::npos && bytes.compare(strh + 8, 4, "vids") != 0) strh = bytes.find("strh", strh + 4);
  // After the four letters and a four-byte size comes the stream type at 8, then the handler at
  // 12. In strf the compression lies 16 bytes into the picture format, so at 8 + 16 = 24. A tag
  // that is not found stays empty.
  if (strh != std::string::npos && strh + 16 <= bytes.size()) tags.handler = bytes.substr(strh + 12, 4);
  const std::size_t strf = bytes.find("strf", strh == std::string::npos ? 0 : strh);
  if (strf != std::string::npos && strf + 28 <= bytes.size()) tags.compression = bytes.substr(strf + 24, 4);
  return tags;
}
