#include "engine/export/RecordCtx.h"

#include "engine/run/EngineHost.h"
#include "engine/run/EngineMessageCodes.h"
#include "engine/export/ExportJob.h"

namespace {
// The recorder's picture sizes by the size index of its stream description.
constexpr PictureSize kRecorderSizes[] = {{352, 288}, {720, 288}, {720, 576}, {352, 240}, {720, 240},
                                          {720, 480}, {176, 144}, {640, 480}, {320, 240}, {1280, 720}};
constexpr int kSpsType = 7;
// A part of this size or less holds no picture and is deleted.
constexpr std::int64_t kEmptyPartBytes = 24;
// Vehicle-data records kept while no part is open (one comes a second):
// the newest are written as the first part's first rows.
constexpr std::size_t kMaxHeldRecords = 16;
}  // namespace

RecordFrameHeader RecordFrameHeader::Picture(std::uint32_t size, int frameRate, bool key, std::int64_t time) {
  RecordFrameHeader h;
  h.sizeField = size << 8;
  h.flags = (std::uint32_t(frameRate) & 0x1F) << 2 | kVideo | (key ? 0 : kNonKey);
  h.time = std::uint32_t(time);
  return h;
}

RecordFrameHeader RecordFrameHeader::Sound(std::uint32_t size, std::int64_t time) {
  RecordFrameHeader h;
  h.sizeField = size << 8;
  h.time = std::uint32_t(time);
  return h;
}

CRecordCtx::CRecordCtx(CEngineHost* host, int channel) : m_host(host), m_channel(channel) {}

CRecordCtx::~CRecordCtx() {
  std::lock_guard<std::mutex> lock(m_lock);
  m_avi.Abandon();
  m_telemetry.Abandon();
}

CExportJob& CRecordCtx::Job() const { return m_host->ExportJob(); }

bool CRecordCtx::IsPartOpen() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_avi.IsOpen();
}

bool CRecordCtx::KnowsPictureSize(const std::uint8_t* nal, std::uint32_t size, std::uint8_t exportCode) {
  PictureSize parsed;
  if (size > 4 && (nal[4] & 0x1F) == kSpsType && ParseSpsPictureSize(nal + 4, size - 4, &parsed)) m_size = parsed;
  if (m_size.width == 0 && exportCode < std::size(kRecorderSizes)) m_size = kRecorderSizes[exportCode];
  return m_size.width > 0;
}

void CRecordCtx::WriteFrame(const RecordFrameHeader& header, const std::uint8_t* nal, std::uint32_t size,
                            std::uint8_t exportCode, bool pastRangeEnd) {
  std::lock_guard<std::mutex> lock(m_lock);
  // The recorder pads each record to a whole word; a NAL unit never ends in
  // a zero byte, so the padding is not the picture's.
  while (size > 5 && nal[size - 1] == 0) --size;
  if (!Job().Running() || size < 5 || m_rangeEnded) return;
  if (pastRangeEnd && !(m_avi.IsOpen() && m_gather.Continues(nal, size))) {
    m_rangeEnded = true;
    return;
  }
  const bool key = header.IsKey();
  if (!m_started) {
    // Before the export's first key picture nothing can be decoded; after a
    // split was decided the rest of the group still goes to the old part.
    if (!key && !m_splitPending) return;
    if (key) {
      if (m_splitPending) {
        ClosePart();
        m_splitPending = false;
        if (!Job().Running()) return;
      }
      if (!KnowsPictureSize(nal, size, exportCode)) return;
      m_started = true;
    }
  } else {
    KnowsPictureSize(nal, size, exportCode);
  }
  if (!m_avi.IsOpen() && !OpenPart(header)) return;
  CPictureGather::Sample sample;
  if (m_gather.Add(nal, size, &sample) && !m_avi.WriteVideo(sample.data, sample.size, sample.key))
    return Fail(m_avi.LastError());
  if (m_gather.Overflowed()) {
    // A picture too large to be the recorder's: wait for the next key picture.
    m_gather.Reset();
    m_started = false;
    return;
  }
  m_bytes += size;
  if (m_bytes > m_partBytes) {
    m_started = false;
    m_splitPending = true;
  }
}

void CRecordCtx::WriteAudio(const RecordFrameHeader& /*header*/, const std::uint8_t* pcm, std::uint32_t size) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (!Job().Running() || !m_avi.IsOpen() || (!m_started && !m_splitPending)) return;
  if (!m_avi.WriteAudio(pcm, size)) return Fail(m_avi.LastError());
  m_bytes += size;
}

void CRecordCtx::WriteTelemetry(const MediaPacket& packet) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (!Job().Running()) return;
  ObdRecord record;
  if (!DecodeObdRecord(packet.data, packet.size, packet.time.Count(), &record)) return;
  if (!m_avi.IsOpen()) {
    // The record of the first second comes just before the key picture
    // that opens the file: it is kept for the file's first rows.
    if (m_held.size() == kMaxHeldRecords) m_held.erase(m_held.begin());
    m_held.push_back(record);
    return;
  }
  if (!m_telemetry.Add(record, NextPictureMs())) Fail(m_telemetry.LastError());
}

std::int64_t CRecordCtx::NextPictureMs() const {
  // The picture being gathered is not written yet, but the record follows it.
  const std::int64_t pictures = std::int64_t(m_avi.VideoSamples()) + (m_gather.HasPicture() ? 1 : 0);
  return std::int64_t(double(pictures) * 1000.0 / m_frameRate);
}

void CRecordCtx::Close() {
  std::lock_guard<std::mutex> lock(m_lock);
  ClosePart();
  m_partCount = 0;
  m_splitPending = false;
  m_size = {};
  m_held.clear();
  m_rangeEnded = false;
}

bool CRecordCtx::OpenPart(const RecordFrameHeader& header) {
  m_base = Job().Prefix() + std::to_string(m_channel + 1);
  if (m_partCount > 0) m_base += " (" + std::to_string(m_partCount + 1) + ")";
  // A frame rate of 0 would make a file that no player can time.
  const double rate = header.FrameRate() > 0 ? header.FrameRate() : m_host->m_defaultFrameRate.load();
  if (!m_avi.CreateForWrite(m_base + ".avi", m_size.width, m_size.height, rate)) {
    Fail(m_avi.LastError());
    return false;
  }
  m_gather.Reset();
  m_bytes = 0;
  m_frameRate = rate;
  m_partStart = header.time;
  m_telemetry.BeginPart(m_base, Job().Units());
  m_host->PostPathToUi(WM_EXPORT_FILE_OPENED, m_base);
  std::vector<ObdRecord> held;
  held.swap(m_held);
  for (const ObdRecord& record : held) {
    if (!m_telemetry.Add(record, 0)) {
      Fail(m_telemetry.LastError());
      return false;
    }
  }
  return true;
}

void CRecordCtx::ClosePart() {
  if (m_avi.IsOpen()) {
    CPictureGather::Sample last;
    if (m_gather.Flush(&last) && !m_avi.WriteVideo(last.data, last.size, last.key))
      Job().Fail(m_avi.LastError());
    // A part without one whole picture (a stop that came between the key
    // picture opening it and its completion) is no file to keep.
    if (Job().Failed() || m_bytes <= kEmptyPartBytes || m_avi.VideoSamples() == 0) {
      m_avi.Abandon();
      m_telemetry.Abandon();
    } else if (!m_avi.Close()) {
      Job().Fail(m_avi.LastError());
      m_telemetry.Abandon();
    } else if (!m_telemetry.Commit()) {
      Job().Fail(m_telemetry.LastError());
      RemoveFile(m_base + ".avi");  // a part is kept whole or not at all
    } else {
      ++m_partCount;
      Job().NotePartWritten(m_base);
    }
    m_host->PostPathToUi(WM_EXPORT_FILE_CLOSED, m_base);
  }
  ResetPart();
}

void CRecordCtx::Fail(const std::string& message) {
  Job().Fail(message);
  ClosePart();
}

void CRecordCtx::ResetPart() {
  m_avi.Abandon();
  m_telemetry.Abandon();
  m_gather.Reset();
  m_started = false;
  m_partStart = 0;
  m_bytes = 0;
}
