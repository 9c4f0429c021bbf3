#pragma once
// A channel's export writer: the source thread hands it every picture NAL,
// sound record and vehicle-data record of its channel while an AVI export
// runs. The writing itself (parts, ".srt", ".csv") lives behind these calls.
//
// Called by the source thread only while an export runs; Close also from the
// controlling thread. Implementations lock their own state.

#include <cstdint>

#include "engine/queues/MediaPacket.h"

class CNlpCtrl;

// The 16-byte header handed in with every record, as the recorder frames it.
struct RecordFrameHeader {
  static constexpr std::uint32_t kMagic = 0xA5010000;  // bytes 00 00 01 A5
  static constexpr std::uint32_t kNonKey = 1u << 13;
  static constexpr std::uint32_t kVideo = (1u << 14) | (1u << 15);

  std::uint32_t magic = kMagic;
  std::uint32_t sizeField = 0;  // payload size x 256
  std::uint32_t flags = 0;      // pictures: frame rate in bits 2..6, kNonKey, kVideo; sound: 0
  std::uint32_t time = 0;       // chunk time, card seconds

  std::uint32_t PayloadSize() const { return sizeField >> 8; }
  int FrameRate() const { return int((flags >> 2) & 0x1F); }
  bool IsVideo() const { return (flags & kVideo) == kVideo; }
  bool IsKey() const { return IsVideo() && !(flags & kNonKey); }

  static RecordFrameHeader Picture(std::uint32_t size, int frameRate, bool key, std::int64_t time);
  static RecordFrameHeader Sound(std::uint32_t size, std::int64_t time);
};

class CRecordCtx {
 public:
  CRecordCtx(CNlpCtrl* controller, int channel);
  virtual ~CRecordCtx();
  CRecordCtx(const CRecordCtx&) = delete;
  CRecordCtx& operator=(const CRecordCtx&) = delete;

  // One H.264 NAL unit with its start code; `exportCode` is the chunk
  // trailer's byte 19 (the recorder's picture size index).
  virtual void WriteFrame(const RecordFrameHeader& header, const std::uint8_t* nal, std::uint32_t size,
                          std::uint8_t exportCode);
  // 16-bit PCM, 8 kHz mono (the header's size field gives the bytes).
  virtual void WriteAudio(const RecordFrameHeader& header, const std::uint8_t* pcm, std::uint32_t size);
  // A vehicle-data packet (type 21) as the source cut it: header included.
  virtual void WriteTelemetry(const MediaPacket& packet);
  virtual void Close();

  int Channel() const { return m_channel; }

 protected:
  CNlpCtrl* const m_controller;
  const int m_channel;
};
