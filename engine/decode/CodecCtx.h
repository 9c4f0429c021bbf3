#pragma once
// The H.264 decoder of one channel (libavcodec, send/receive) and the
// conversion of its pictures (libswscale) into a surface or a stored copy.
//
// One thread at a time per object: the channel's video thread.

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" {
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;
}

// Once at program start; safe to call again.
void InitCodecs();

// A picture kept as I420 (Y plane, then U, then V, rows packed): width x
// height x 3 / 2 bytes, a little more when a side is odd (chroma rounds up).
std::size_t I420Bytes(int width, int height);

class CCodecCtx {
 public:
  CCodecCtx() = default;
  ~CCodecCtx();
  CCodecCtx(const CCodecCtx&) = delete;
  CCodecCtx& operator=(const CCodecCtx&) = delete;

  // Opens the decoder when it is not open. With width, height and bits all
  // non-zero also prepares the scaler into planar YUV 4:2:0 (12), RGB 5-6-5
  // (16) or 32-bit RGB (32, QImage::Format_RGB32 byte order); any other bits
  // value fails. False when a step fails.
  bool Open(int width, int height, int bitsPerPixel);
  void Close();
  bool IsOpen() const { return m_decoder != nullptr; }

  // Hardware decoding was asked for; there is no hardware path here, so the
  // decoder always runs in software and this only records the wish.
  void SetHardwareWanted(bool on) { m_hardwareWanted = on; }
  bool HardwareActive() const { return false; }

  // Sends one packet; null data drains the decoder (the end of a stream).
  // `tag` comes back as the picture's tag. False when the decoder refused
  // it (a damaged packet; nothing to report).
  bool Send(const std::uint8_t* data, std::size_t size, std::int64_t tag);
  // Takes the next decoded picture into Frame(); false when none is ready.
  // After a drain has delivered everything the decoder is made ready for
  // new packets again.
  bool Receive();
  // Drops what the decoder holds (a seek).
  void Flush();

  const AVFrame* Frame() const { return m_frame; }
  int FrameWidth() const;
  int FrameHeight() const;
  std::int64_t FrameTag() const;
  bool FrameIsKey() const;

  // Scales the current frame, or a stored I420 picture of the opened size,
  // into `dst` with the given row pitch (bytes). False when the scaler is
  // not prepared.
  bool ConvertFrame(std::uint8_t* dst, int pitch);
  bool ConvertI420(const std::uint8_t* picture, std::uint8_t* dst, int pitch);
  // Copies the current frame into an I420 buffer of the frame's size.
  void CopyFrameToI420(std::uint8_t* picture) const;

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  int BitsPerPixel() const { return m_bits; }

 private:
  bool Scale(const std::uint8_t* const src[4], const int srcStride[4], std::uint8_t* dst, int pitch);

  AVCodecContext* m_decoder = nullptr;
  AVFrame* m_frame = nullptr;
  AVPacket* m_packet = nullptr;
  SwsContext* m_scaler = nullptr;
  int m_width = 0, m_height = 0, m_bits = 0;
  bool m_draining = false;
  bool m_hardwareWanted = false;
};
