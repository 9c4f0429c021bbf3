#include "engine/export/BackupWriter.h"

#include "engine/storage/CardLayout.h"
#include "platform/AtomicFile.h"

bool CBackupWriter::Open(const std::string& target, int plannedBlocks) {
  m_file.Close();
  m_target = target;
  m_temp = TemporaryPathFor(target);
  m_planned = plannedBlocks;
  m_inBlock = false;
  m_copied.clear();
  m_failure.clear();
  m_buffer.clear();
  m_buffer.reserve(kBufferBytes);
  // A fresh file: a leftover temporary file is removed, never written into.
  if (!RemoveFile(m_temp) || !m_file.OpenFile(m_temp, CStoReader::kReadWrite))
    return Fail("Cannot create the backup file " + target + ": " + m_file.LastErrorText());
  return true;
}

bool CBackupWriter::Fail(const std::string& what) {
  if (m_failure.empty()) m_failure = what;
  return false;
}

bool CBackupWriter::Flush() {
  if (m_buffer.empty()) return true;
  const bool ok = m_file.Write(m_buffer.data(), m_buffer.size());
  m_buffer.clear();
  return ok || Fail("Cannot write the backup file " + m_target + ": " + m_file.LastErrorText());
}

bool CBackupWriter::BeginBlock(const BlockIndexEntry& entry) {
  if (!IsOpen() || Failed() || !Flush()) return false;
  if (int(m_copied.size()) >= kMaxBlocks)
    return Fail("A backup file holds at most " + std::to_string(kMaxBlocks) + " blocks");
  m_current = entry;
  m_inBlock = true;
  const std::int64_t at = sdfile::kDataStart + std::int64_t(m_copied.size()) * card::kBlockSize;
  if (!m_file.Seek(at)) return Fail("Cannot write the backup file " + m_target + ": " + m_file.LastErrorText());
  return true;
}

bool CBackupWriter::WriteChunk(const void* chunk) {
  if (!m_inBlock || Failed()) return false;
  if (m_buffer.size() + std::size_t(card::kChunkSize) > kBufferBytes && !Flush()) return false;
  const auto* bytes = static_cast<const std::uint8_t*>(chunk);
  m_buffer.insert(m_buffer.end(), bytes, bytes + card::kChunkSize);
  return true;
}

bool CBackupWriter::SkipChunk() {
  if (!m_inBlock || Failed()) return false;
  // Zeros, as a hole in the fresh file would read, but written: a block
  // ending in such a chunk must not end the file early, or reading the
  // backup would fail where the card's own read went on.
  if (m_buffer.size() + std::size_t(card::kChunkSize) > kBufferBytes && !Flush()) return false;
  m_buffer.insert(m_buffer.end(), std::size_t(card::kChunkSize), std::uint8_t(0));
  return true;
}

void CBackupWriter::EndBlock() {
  if (!m_inBlock || Failed() || !Flush()) return;
  // The block goes to the disk while the next one is copied.
  m_file.StartWriteback(sdfile::kDataStart + std::int64_t(m_copied.size()) * card::kBlockSize, card::kBlockSize);
  m_copied.push_back(m_current);
  m_inBlock = false;
}

void CBackupWriter::NoteSourceFailure(const std::string& message) { Fail(message); }

bool CBackupWriter::WriteIndex(const CardHeader* cardHeader) {
  if (!m_file.Seek(0)) return false;
  for (BlockIndexEntry e : m_copied) {
    SwapIndexEntry(&e);
    StampCheck(&e);
    if (!m_file.Write(&e, sizeof e)) return false;
  }
  if (cardHeader && !(m_file.Seek(sdfile::kHeaderCopy) && m_file.Write(cardHeader, sizeof *cardHeader))) return false;
  return m_file.Sync();
}

void CBackupWriter::Discard() {
  m_buffer.clear();
  m_file.Close();
  RemoveFile(m_temp);
  m_inBlock = false;
}

RunResult CBackupWriter::Finish(bool completed, const CardHeader* cardHeader) {
  RunResult r{RunKind::Backup, RunState::Failed, {}};
  if (!IsOpen()) {
    r.message = m_failure.empty() ? "The backup file was not open" : m_failure;
    return r;
  }
  m_buffer.clear();  // a block not ended is not kept
  if (!Failed() && m_copied.empty()) Fail("No block could be copied into " + m_target);
  if (!Failed() && !WriteIndex(cardHeader))
    Fail("Cannot write the index of the backup file " + m_target + ": " + m_file.LastErrorText());
  if (Failed()) {
    Discard();
    r.message = m_failure;
    return r;
  }
  m_file.Close();
  std::string error;
  if (!ReplaceFile(m_temp, m_target, &error)) {
    RemoveFile(m_temp);
    r.message = error;
    return r;
  }
  const bool whole = completed && !m_inBlock && int(m_copied.size()) >= m_planned;
  r.state = whole ? RunState::Completed : RunState::Stopped;
  if (!whole) {
    r.message = std::string(completed ? "The backup ended early: " : "The backup was stopped: ") +
                std::to_string(m_copied.size()) + " of " + std::to_string(m_planned) + " blocks were copied into " +
                m_target;
  }
  m_inBlock = false;
  return r;
}
