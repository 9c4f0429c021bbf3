#include "engine/export/RecordCtx.h"

RecordFrameHeader RecordFrameHeader::Picture(std::uint32_t size, int frameRate, bool key, std::int64_t time) {
  RecordFrameHeader h;
  h.sizeField = size << 8;
  h.flags = (std::uint32_t(frameRate & 0x1F) << 2) | kVideo | (key ? 0 : kNonKey);
  h.time = std::uint32_t(time);
  return h;
}

RecordFrameHeader RecordFrameHeader::Sound(std::uint32_t size, std::int64_t time) {
  RecordFrameHeader h;
  h.sizeField = size << 8;
  h.time = std::uint32_t(time);
  return h;
}

CRecordCtx::CRecordCtx(CNlpCtrl* controller, int channel) : m_controller(controller), m_channel(channel) {}

CRecordCtx::~CRecordCtx() = default;

void CRecordCtx::WriteFrame(const RecordFrameHeader&, const std::uint8_t*, std::uint32_t, std::uint8_t) {}

void CRecordCtx::WriteAudio(const RecordFrameHeader&, const std::uint8_t*, std::uint32_t) {}

void CRecordCtx::WriteTelemetry(const MediaPacket&) {}

void CRecordCtx::Close() {}
