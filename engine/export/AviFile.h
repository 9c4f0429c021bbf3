#pragma once
// A RIFF AVI 1.0 file with one H.264 video stream, copied as the recorder
// wrote it, and an optional 8 kHz 16-bit mono PCM sound stream.
//
// Layout: RIFF 'AVI ' { LIST 'hdrl' (room for both streams, patched at
// Close), LIST 'movi' (samples in the order written), 'idx1' }. The video
// stream header names the handler 'AVC1' and its picture format the
// compression 'X264'; every sample is one picture, key pictures flagged.
// The sound stream is added by the first sound written.
//
// The file is written under a temporary name and only takes its own at a
// successful Close. One thread at a time.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/AtomicFile.h"

class CAviFile {
 public:
  CAviFile() = default;
  virtual ~CAviFile();
  CAviFile(const CAviFile&) = delete;
  CAviFile& operator=(const CAviFile&) = delete;

  // A frame rate of 0 or less is refused.
  bool CreateForWrite(const std::string& path, int width, int height, double frameRate);
  bool WriteVideo(const void* data, std::size_t length, bool key);
  // Whole 16-bit samples; an odd last byte is dropped.
  bool WriteAudio(const void* data, std::size_t length);
  // Writes the index and the headers and gives the file its name. False
  // (and no file) when any write failed.
  bool Close();
  // Deletes what was written.
  void Abandon();
  bool IsOpen() const { return m_file.IsOpen(); }

  std::uint32_t VideoSamples() const { return m_videoSamples; }
  std::uint32_t AudioSamples() const { return m_audioSamples; }
  // Bytes of the file so far.
  std::int64_t Size() const { return m_file.Size(); }
  std::string LastError() const;

 private:
  struct IndexEntry {
    std::uint32_t id;
    std::uint32_t flags;
    std::uint32_t offset;  // of the chunk header, from the 'movi' tag
    std::uint32_t size;
  };

  bool WriteChunk(std::uint32_t id, const void* data, std::size_t length, std::uint32_t flags);
  std::vector<std::uint8_t> BuildHeaders() const;
  void Reset();

  AtomicFile m_file;
  std::string m_error;
  int m_width = 0;
  int m_height = 0;
  double m_frameRate = 0;
  bool m_hasAudio = false;
  std::uint32_t m_videoSamples = 0;
  std::uint32_t m_audioSamples = 0;  // 2 bytes each
  std::uint32_t m_maxVideoChunk = 0;
  std::uint32_t m_maxAudioChunk = 0;
  std::uint64_t m_videoBytes = 0;
  std::int64_t m_writtenBack = 0;  // bytes handed to the disk's writeback so far
  std::vector<IndexEntry> m_index;
};
