#include "engine/export/AviFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr std::uint32_t Tag(const char (&s)[5]) {
  return std::uint32_t(std::uint8_t(s[0])) | std::uint32_t(std::uint8_t(s[1])) << 8 |
         std::uint32_t(std::uint8_t(s[2])) << 16 | std::uint32_t(std::uint8_t(s[3])) << 24;
}

// The 'LIST movi' header sits here; everything before it is the headers and
// a JUNK filler, so the headers can be rewritten in place at the end.
constexpr std::int64_t kMoviListOffset = 2048;
// Offsets in the index are 32-bit; parts stay far below this.
constexpr std::int64_t kMaxFileBytes = 0x7FF00000;
constexpr std::uint32_t kKeyFrame = 0x10;   // AVIIF_KEYFRAME
constexpr std::uint32_t kHasIndex = 0x10;   // AVIF_HASINDEX
constexpr std::uint32_t kInterleaved = 0x100;
constexpr std::uint32_t kVideoChunk = Tag("00dc");
constexpr std::uint32_t kAudioChunk = Tag("01wb");
constexpr int kAudioRate = 8000;
// The file goes to the disk in steps of this size while it is written, so
// the sync at its close waits for little and the dirty pages of a long
// export stay few.
constexpr std::int64_t kWritebackBytes = 8 << 20;

class LeWriter {
 public:
  explicit LeWriter(std::vector<std::uint8_t>& out) : m_out(out) {}
  void U8(std::uint8_t v) { m_out.push_back(v); }
  void U16(std::uint16_t v) { U8(std::uint8_t(v)), U8(std::uint8_t(v >> 8)); }
  void U32(std::uint32_t v) { U16(std::uint16_t(v)), U16(std::uint16_t(v >> 16)); }
  void I16(std::int16_t v) { U16(std::uint16_t(v)); }
  // Starts a chunk or list; returns where its size goes.
  std::size_t Begin(std::uint32_t id) {
    U32(id);
    const std::size_t at = m_out.size();
    U32(0);
    return at;
  }
  void End(std::size_t sizeAt) {
    const std::uint32_t size = std::uint32_t(m_out.size() - sizeAt - 4);
    for (int i = 0; i < 4; ++i) m_out[sizeAt + std::size_t(i)] = std::uint8_t(size >> (8 * i));
    if (size & 1) U8(0);
  }

 private:
  std::vector<std::uint8_t>& m_out;
};

struct StreamHeader {
  std::uint32_t type, handler, scale, rate, length, bufferSize, sampleSize;
  std::int16_t right, bottom;
};

void WriteStreamHeader(LeWriter& w, const StreamHeader& h) {
  const std::size_t at = w.Begin(Tag("strh"));
  w.U32(h.type);
  w.U32(h.handler);
  w.U32(0);   // flags
  w.U16(0);   // priority
  w.U16(0);   // language
  w.U32(0);   // initial frames
  w.U32(h.scale);
  w.U32(h.rate);
  w.U32(0);   // start
  w.U32(h.length);
  w.U32(h.bufferSize);
  w.U32(0xFFFFFFFF);  // quality: default
  w.U32(h.sampleSize);
  w.I16(0), w.I16(0), w.I16(h.right), w.I16(h.bottom);
  w.End(at);
}
}  // namespace

CAviFile::~CAviFile() { Abandon(); }

void CAviFile::Reset() {
  m_hasAudio = false;
  m_videoSamples = m_audioSamples = 0;
  m_maxVideoChunk = m_maxAudioChunk = 0;
  m_videoBytes = 0;
  m_writtenBack = 0;
  m_index.clear();
}

bool CAviFile::CreateForWrite(const std::string& path, int width, int height, double frameRate) {
  Abandon();
  Reset();
  m_error.clear();
  if (!(frameRate > 0) || width <= 0 || height <= 0 || width > 0x7FFF || height > 0x7FFF) {
    m_error = "Cannot create " + path + ": the picture size or frame rate is not valid";
    return false;
  }
  m_width = width;
  m_height = height;
  m_frameRate = frameRate;
  if (!m_file.Create(path)) return false;
  // Placeholder headers; the real ones are written at Close.
  std::vector<std::uint8_t> head(kMoviListOffset + 12, 0);
  std::memcpy(head.data() + kMoviListOffset, "LIST\0\0\0\0movi", 12);
  return m_file.Write(head.data(), head.size());
}

bool CAviFile::WriteChunk(std::uint32_t id, const void* data, std::size_t length, std::uint32_t flags) {
  if (!IsOpen()) return false;
  const std::int64_t at = m_file.Size();
  if (at + std::int64_t(length) + 8 > kMaxFileBytes) {
    m_error = "Cannot write " + m_file.FinalPath() + ": the file has reached the largest size an AVI file can have";
    return false;
  }
  std::uint8_t head[8];
  const std::uint32_t size = std::uint32_t(length);
  std::memcpy(head, &id, 4);
  for (int i = 0; i < 4; ++i) head[4 + i] = std::uint8_t(size >> (8 * i));
  static const std::uint8_t pad = 0;
  if (!m_file.Write(head, 8) || !m_file.Write(data, length) || ((length & 1) && !m_file.Write(&pad, 1))) return false;
  m_index.push_back({id, flags, std::uint32_t(at - (kMoviListOffset + 8)), size});
  if (m_file.Size() - m_writtenBack >= kWritebackBytes) {
    m_file.StartWriteback(m_writtenBack, m_file.Size() - m_writtenBack);
    m_writtenBack = m_file.Size();
  }
  return true;
}

bool CAviFile::WriteVideo(const void* data, std::size_t length, bool key) {
  if (!WriteChunk(kVideoChunk, data, length, key ? kKeyFrame : 0)) return false;
  ++m_videoSamples;
  m_videoBytes += length;
  if (length > m_maxVideoChunk) m_maxVideoChunk = std::uint32_t(length);
  return true;
}

bool CAviFile::WriteAudio(const void* data, std::size_t length) {
  length &= ~std::size_t(1);
  if (length == 0) return IsOpen();
  if (!WriteChunk(kAudioChunk, data, length, kKeyFrame)) return false;
  m_hasAudio = true;
  m_audioSamples += std::uint32_t(length / 2);
  if (length > m_maxAudioChunk) m_maxAudioChunk = std::uint32_t(length);
  return true;
}

std::vector<std::uint8_t> CAviFile::BuildHeaders() const {
  std::vector<std::uint8_t> out;
  LeWriter w(out);
  w.U32(Tag("RIFF"));
  w.U32(std::uint32_t(m_file.Size() - 8));  // called once the index is written
  w.U32(Tag("AVI "));
  const std::size_t hdrl = w.Begin(Tag("LIST"));
  w.U32(Tag("hdrl"));

  const double seconds = m_videoSamples / m_frameRate;
  const std::uint32_t bytesPerSecond =
      std::uint32_t(seconds > 0 ? m_videoBytes / seconds : 0) + (m_hasAudio ? 2 * kAudioRate : 0);
  const std::size_t avih = w.Begin(Tag("avih"));
  w.U32(std::uint32_t(std::lround(1e6 / m_frameRate)));
  w.U32(bytesPerSecond);
  w.U32(0);  // padding granularity
  w.U32(kHasIndex | kInterleaved);
  w.U32(m_videoSamples);
  w.U32(0);  // initial frames
  w.U32(m_hasAudio ? 2 : 1);
  w.U32(std::max(m_maxVideoChunk, m_maxAudioChunk) + 8);
  w.U32(std::uint32_t(m_width));
  w.U32(std::uint32_t(m_height));
  for (int i = 0; i < 4; ++i) w.U32(0);
  w.End(avih);

  std::size_t strl = w.Begin(Tag("LIST"));
  w.U32(Tag("strl"));
  WriteStreamHeader(w, {Tag("vids"), Tag("AVC1"), 1000, std::uint32_t(std::lround(m_frameRate * 1000)),
                        m_videoSamples, m_maxVideoChunk, 0, std::int16_t(m_width), std::int16_t(m_height)});
  std::size_t strf = w.Begin(Tag("strf"));
  w.U32(40);
  w.U32(std::uint32_t(m_width));
  w.U32(std::uint32_t(m_height));
  w.U16(1);   // planes
  w.U16(24);  // bits per pixel
  w.U32(Tag("X264"));
  w.U32(std::uint32_t(((m_width * 3 + 3) & ~3) * m_height));
  for (int i = 0; i < 4; ++i) w.U32(0);
  w.End(strf);
  w.End(strl);

  if (m_hasAudio) {
    strl = w.Begin(Tag("LIST"));
    w.U32(Tag("strl"));
    WriteStreamHeader(w, {Tag("auds"), 0, 2, 2 * kAudioRate, m_audioSamples, m_maxAudioChunk, 2, 0, 0});
    strf = w.Begin(Tag("strf"));
    w.U16(1);  // PCM
    w.U16(1);  // mono
    w.U32(kAudioRate);
    w.U32(2 * kAudioRate);
    w.U16(2);   // block align
    w.U16(16);  // bits per sample
    w.U16(0);   // no extra bytes
    w.End(strf);
    w.End(strl);
  }
  w.End(hdrl);

  const std::size_t junk = w.Begin(Tag("JUNK"));
  out.resize(kMoviListOffset, 0);
  w.End(junk);
  return out;
}

bool CAviFile::Close() {
  if (!IsOpen()) return false;
  const std::uint32_t moviSize = std::uint32_t(m_file.Size() - kMoviListOffset - 8);
  std::vector<std::uint8_t> index;
  LeWriter w(index);
  w.U32(Tag("idx1"));
  w.U32(std::uint32_t(m_index.size() * 16));
  for (const IndexEntry& e : m_index) w.U32(e.id), w.U32(e.flags), w.U32(e.offset), w.U32(e.size);
  std::uint8_t moviHead[4];
  for (int i = 0; i < 4; ++i) moviHead[i] = std::uint8_t(moviSize >> (8 * i));
  bool ok = m_file.Write(index.data(), index.size()) && m_file.WriteAt(moviHead, 4, kMoviListOffset + 4);
  if (ok) {
    const std::vector<std::uint8_t> headers = BuildHeaders();
    ok = m_file.WriteAt(headers.data(), headers.size(), 0) && m_file.Commit();
  }
  if (!ok) m_file.Abandon();
  Reset();
  return ok;
}

void CAviFile::Abandon() {
  m_file.Abandon();
  Reset();
}

std::string CAviFile::LastError() const {
  if (!m_error.empty()) return m_error;
  return m_file.LastError();
}
