#pragma once
// A channel's export writer: the source thread hands it every picture NAL,
// sound record and vehicle-data record of its channel while an AVI export
// runs, and it writes them into parts named prefix + channel number (1..8),
// then " (2)", " (3)" ... once a part has passed 500 MiB: an AVI with the
// recorder's H.264 copied and the sound as PCM, and beside it ".srt" cues
// and a ".csv" table of the vehicle data.
//
// Every part is written under temporary names and renamed at its close, all
// its files or none; a failed write ends the whole export (the controller's
// export job records why) and removes the part that was being written.
//
// Called by the channel's export thread while an export runs (and by the
// audio thread through the controller); Close also from the source and the
// controlling thread. The eight writers run side by side; every call takes
// the writer's own lock.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/export/AviFile.h"
#include "engine/export/H264Sps.h"
#include "engine/export/PictureGather.h"
#include "engine/export/TelemetryFiles.h"
#include "engine/queues/MediaPacket.h"

class CEngineHost;
class CExportJob;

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
  // A part is closed at the first key picture after this many bytes.
  static constexpr std::int64_t kPartBytes = 524288000;
  // The most one picture's NAL units may take.
  static constexpr std::size_t kMaxPictureBytes = 10485760;

  CRecordCtx(CEngineHost* host, int channel);
  virtual ~CRecordCtx();
  CRecordCtx(const CRecordCtx&) = delete;
  CRecordCtx& operator=(const CRecordCtx&) = delete;

  // One H.264 NAL unit with its start code; `exportCode` is the chunk
  // trailer's byte 19 (the recorder's picture size index), used for the
  // picture size only until a sequence parameter set gives it. A unit
  // `pastRangeEnd` is taken only while it completes the picture being
  // written; the first that does not ends the part's pictures.
  virtual void WriteFrame(const RecordFrameHeader& header, const std::uint8_t* nal, std::uint32_t size,
                          std::uint8_t exportCode, bool pastRangeEnd = false);
  // 16-bit PCM, 8 kHz mono.
  virtual void WriteAudio(const RecordFrameHeader& header, const std::uint8_t* pcm, std::uint32_t size);
  // A vehicle-data packet (type 21) as the source cut it: header included.
  virtual void WriteTelemetry(const MediaPacket& packet);
  // Closes the current part (kept when it holds more than 24 bytes, and the
  // export has not failed) and starts the part count again.
  virtual void Close();

  int Channel() const { return m_channel; }
  bool IsPartOpen() const;
  // Where parts are split (kPartBytes unless a test asks for less).
  void SetPartBytes(std::int64_t bytes) { m_partBytes = bytes; }

 protected:
  CEngineHost* const m_host;
  const int m_channel;

 private:
  CExportJob& Job() const;
  bool KnowsPictureSize(const std::uint8_t* nal, std::uint32_t size, std::uint8_t exportCode);
  bool OpenPart(const RecordFrameHeader& header);
  // Where the next picture lies on the part's timeline, ms.
  std::int64_t NextPictureMs() const;
  void ClosePart();
  void Fail(const std::string& message);
  void ResetPart();

  std::atomic<std::int64_t> m_partBytes{kPartBytes};
  mutable std::mutex m_lock;
  // Guarded by m_lock.
  CAviFile m_avi;
  CTelemetryFiles m_telemetry;
  CPictureGather m_gather{kMaxPictureBytes};
  bool m_started = false;       // a key picture was seen since the part was armed
  bool m_splitPending = false;  // the next key picture begins the next part
  bool m_rangeEnded = false;    // the last picture of the range is complete
  int m_partCount = 0;          // parts written in this export
  std::string m_base;           // the current part's path without its ending
  PictureSize m_size;           // from the latest sequence parameter set
  TimeSeconds m_partStart = 0;  // time of the part's first picture
  double m_frameRate = 25;      // of the current part
  std::vector<ObdRecord> m_held;  // vehicle data that came while no part was open
  std::int64_t m_bytes = 0;     // payload written to the current part
};
