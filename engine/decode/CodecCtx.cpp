#include "engine/decode/CodecCtx.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace {
AVPixelFormat OutputFormat(int bits) {
  switch (bits) {
    case 12: return AV_PIX_FMT_YUV420P;
    case 16: return AV_PIX_FMT_RGB565;
    case 32: return AV_PIX_FMT_BGR0;  // B, G, R, x in memory: QImage's RGB32
    default: return AV_PIX_FMT_NONE;
  }
}

// Chroma planes of an odd-sized picture round up, as the decoder's do.
int ChromaSide(int side) { return (side + 1) / 2; }

// Planes of a packed I420 picture.
void I420Planes(const std::uint8_t* picture, int width, int height, const std::uint8_t* planes[4],
                int strides[4]) {
  const std::size_t luma = std::size_t(width) * height;
  const std::size_t chroma = std::size_t(ChromaSide(width)) * ChromaSide(height);
  planes[0] = picture;
  planes[1] = picture + luma;
  planes[2] = picture + luma + chroma;
  planes[3] = nullptr;
  strides[0] = width;
  strides[1] = strides[2] = ChromaSide(width);
  strides[3] = 0;
}
}  // namespace

void InitCodecs() {
  // Damaged pictures are skipped without a message; keep the decoder's own
  // complaints about them off the terminal.
  av_log_set_level(AV_LOG_FATAL);
}

std::size_t I420Bytes(int width, int height) {
  return std::size_t(width) * height + 2 * std::size_t(ChromaSide(width)) * ChromaSide(height);
}

CCodecCtx::~CCodecCtx() { Close(); }

bool CCodecCtx::Open(int width, int height, int bitsPerPixel) {
  if (!m_decoder) {
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    if (!codec) return false;
    m_decoder = avcodec_alloc_context3(codec);
    if (!m_decoder) return false;
    // One thread per channel: eight channels already fill the cores, and
    // frame threads would hold pictures back.
    m_decoder->thread_count = 1;
    // Packets are single NAL units, not whole pictures.
    m_decoder->flags2 |= AV_CODEC_FLAG2_CHUNKS;
    m_decoder->flags |= AV_CODEC_FLAG_LOW_DELAY;
    // A stream claiming a huge picture is refused by the decoder before it
    // allocates frames for it (the recorder's largest is 1280 x 720).
    m_decoder->max_pixels = 1920 * 1088;
    if (avcodec_open2(m_decoder, codec, nullptr) < 0) {
      avcodec_free_context(&m_decoder);
      return false;
    }
    m_draining = false;
  }
  if (!m_frame && !(m_frame = av_frame_alloc())) return false;
  if (!m_packet && !(m_packet = av_packet_alloc())) return false;
  if (width == 0 || height == 0 || bitsPerPixel == 0) return true;
  if (OutputFormat(bitsPerPixel) == AV_PIX_FMT_NONE || width < 0 || height < 0) return false;
  if (width != m_width || height != m_height || bitsPerPixel != m_bits) {
    sws_freeContext(m_scaler);
    m_scaler = nullptr;
  }
  m_width = width;
  m_height = height;
  m_bits = bitsPerPixel;
  return true;
}

void CCodecCtx::Close() {
  avcodec_free_context(&m_decoder);
  av_frame_free(&m_frame);
  av_packet_free(&m_packet);
  sws_freeContext(m_scaler);
  m_scaler = nullptr;
  m_draining = false;
}

bool CCodecCtx::Send(const std::uint8_t* data, std::size_t size, std::int64_t tag) {
  if (!m_decoder) return false;
  if (m_draining) Flush();
  if (!data || size == 0) {
    m_draining = true;
    return avcodec_send_packet(m_decoder, nullptr) >= 0;
  }
  av_packet_unref(m_packet);
  // Not reference-counted: the decoder copies the bytes (with its padding),
  // so the packet's ring memory may be reused as soon as this returns.
  m_packet->data = const_cast<std::uint8_t*>(data);
  m_packet->size = int(size);
  m_packet->pts = tag;
  m_packet->dts = AV_NOPTS_VALUE;
  const int rc = avcodec_send_packet(m_decoder, m_packet);
  m_packet->data = nullptr;
  m_packet->size = 0;
  return rc >= 0;
}

bool CCodecCtx::Receive() {
  if (!m_decoder || !m_frame) return false;
  const int rc = avcodec_receive_frame(m_decoder, m_frame);
  if (rc == AVERROR_EOF) Flush();  // ready for the packets after a seek
  return rc >= 0;
}

void CCodecCtx::Flush() {
  if (m_decoder) avcodec_flush_buffers(m_decoder);
  m_draining = false;
}

int CCodecCtx::FrameWidth() const { return m_frame ? m_frame->width : 0; }
int CCodecCtx::FrameHeight() const { return m_frame ? m_frame->height : 0; }
std::int64_t CCodecCtx::FrameTag() const { return m_frame ? m_frame->pts : 0; }
bool CCodecCtx::FrameIsKey() const { return m_frame && m_frame->key_frame; }

bool CCodecCtx::Scale(const std::uint8_t* const src[4], const int srcStride[4], std::uint8_t* dst,
                      int pitch) {
  const AVPixelFormat out = OutputFormat(m_bits);
  if (out == AV_PIX_FMT_NONE || m_width <= 0 || m_height <= 0) return false;
  int source = m_frame && m_frame->format >= 0 ? m_frame->format : AV_PIX_FMT_YUV420P;
  if (source != AV_PIX_FMT_YUV420P && source != AV_PIX_FMT_YUVJ420P) source = AV_PIX_FMT_YUV420P;
  // The fast bilinear path, no filters: same size in and out, so this is a
  // plain colour conversion.
  m_scaler = sws_getCachedContext(m_scaler, m_width, m_height, AVPixelFormat(source), m_width, m_height, out,
                                  SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
  if (!m_scaler) return false;
  std::uint8_t* planes[4] = {dst, nullptr, nullptr, nullptr};
  int strides[4] = {pitch, 0, 0, 0};
  if (m_bits == 12) {
    planes[1] = dst + std::size_t(pitch) * m_height;
    planes[2] = dst + std::size_t(pitch) * m_height * 5 / 4;
    strides[1] = strides[2] = pitch / 2;
  }
  return sws_scale(m_scaler, src, srcStride, 0, m_height, planes, strides) == m_height;
}

bool CCodecCtx::ConvertFrame(std::uint8_t* dst, int pitch) {
  if (!m_frame || m_frame->width != m_width || m_frame->height != m_height) return false;
  return Scale(m_frame->data, m_frame->linesize, dst, pitch);
}

bool CCodecCtx::ConvertI420(const std::uint8_t* picture, std::uint8_t* dst, int pitch) {
  const std::uint8_t* planes[4];
  int strides[4];
  I420Planes(picture, m_width, m_height, planes, strides);
  return Scale(planes, strides, dst, pitch);
}

void CCodecCtx::CopyFrameToI420(std::uint8_t* picture) const {
  if (!m_frame) return;
  const std::uint8_t* planes[4];
  int strides[4];
  I420Planes(picture, m_frame->width, m_frame->height, planes, strides);
  av_image_copy(const_cast<std::uint8_t**>(planes), strides, const_cast<const std::uint8_t**>(m_frame->data),
                m_frame->linesize, AV_PIX_FMT_YUV420P, m_frame->width, m_frame->height);
}
