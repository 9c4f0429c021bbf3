#include "engine/export/BackupWriter.h"

#include "engine/storage/CardLayout.h"
#include "platform/AtomicFile.h"

bool CBackupWriter::Open(const std::string& target, int plannedBlocks) {
  m_file.Abandon();
  m_target = target;
  m_planned = plannedBlocks;
  m_inBlock = false;
  m_at = 0;
  m_emptyBlocks = 0;
  m_copied.clear();
  m_failure.clear();
  m_buffer.clear();
  m_buffer.reserve(kBufferBytes);
  if (!m_file.Create(target)) return Fail("Cannot create the backup file " + target + ": " + Reason());
  return true;
}

std::string CBackupWriter::Reason() const {
  // The file's own text names the file again; keep only why it failed.
  const std::string text = m_file.LastError();
  const auto colon = text.rfind(": ");
  return colon == std::string::npos ? text : text.substr(colon + 2);
}

bool CBackupWriter::Fail(const std::string& what) {
  if (m_failure.empty()) m_failure = what;
  return false;
}

bool CBackupWriter::Flush() {
  if (m_buffer.empty()) return true;
  const bool ok = m_file.WriteAt(m_buffer.data(), m_buffer.size(), m_at);
  m_at += std::int64_t(m_buffer.size());
  m_buffer.clear();
  return ok || Fail("Cannot write the backup file " + m_target + ": " + Reason());
}

bool CBackupWriter::BeginBlock(const BlockIndexEntry& entry) {
  if (!IsOpen() || Failed() || !Flush()) return false;
  if (int(m_copied.size()) >= kMaxBlocks)
    return Fail("A backup file holds at most " + std::to_string(kMaxBlocks) + " blocks");
  m_current = entry;
  m_inBlock = true;
  m_chunksCopied = 0;
  m_skippedAhead = 0;
  m_at = sdfile::kDataStart + std::int64_t(m_copied.size()) * card::kBlockSize;
  return true;
}

bool CBackupWriter::Append(const std::uint8_t* chunk) {
  if (m_buffer.size() + std::size_t(card::kChunkSize) > kBufferBytes && !Flush()) return false;
  if (chunk)
    m_buffer.insert(m_buffer.end(), chunk, chunk + card::kChunkSize);
  else
    m_buffer.insert(m_buffer.end(), std::size_t(card::kChunkSize), std::uint8_t(0));
  return true;
}

bool CBackupWriter::WriteChunk(const void* chunk) {
  if (!m_inBlock || Failed()) return false;
  // The places of the chunks skipped before the block's first copied one.
  for (; m_skippedAhead > 0; --m_skippedAhead)
    if (!Append(nullptr)) return false;
  ++m_chunksCopied;
  return Append(static_cast<const std::uint8_t*>(chunk));
}

bool CBackupWriter::SkipChunk() {
  if (!m_inBlock || Failed()) return false;
  // A block that holds no copied chunk yet writes nothing: it may hold none
  // at all (the speculative block after the newest) and is then not kept.
  if (m_chunksCopied == 0) {
    ++m_skippedAhead;
    return true;
  }
  // Zeros, as a hole in the fresh file would read, but written: a block
  // ending in such a chunk must not end the file early, or reading the
  // backup would fail where the card's own read went on.
  return Append(nullptr);
}

void CBackupWriter::EndBlock() {
  if (!m_inBlock || Failed() || !Flush()) return;
  m_inBlock = false;
  if (m_chunksCopied == 0) {
    // Nothing of it was recorded: its place goes to the next block.
    ++m_emptyBlocks;
    return;
  }
  // The block goes to the disk while the next one is copied.
  m_file.StartWriteback(sdfile::kDataStart + std::int64_t(m_copied.size()) * card::kBlockSize, card::kBlockSize);
  m_copied.push_back(m_current);
}

void CBackupWriter::NoteSourceFailure(const std::string& message) { Fail(message); }

bool CBackupWriter::WriteIndex(const CardHeader* cardHeader) {
  std::vector<BlockIndexEntry> index = m_copied;
  for (BlockIndexEntry& e : index) {
    SwapIndexEntry(&e);
    StampCheck(&e);
  }
  if (!m_file.WriteAt(index.data(), index.size() * sizeof index[0], 0)) return false;
  return !cardHeader || m_file.WriteAt(cardHeader, sizeof *cardHeader, sdfile::kHeaderCopy);
}

void CBackupWriter::Discard() {
  m_buffer.clear();
  m_file.Abandon();
  m_inBlock = false;
}

RunResult CBackupWriter::Finish(bool completed, const CardHeader* cardHeader) {
  RunResult r{RunKind::Backup, RunState::Failed, {}};
  if (!IsOpen()) {
    r.message = m_failure.empty() ? "The backup file was not open" : m_failure;
    return r;
  }
  m_buffer.clear();  // a block not ended is not kept
  if (!Failed() && m_copied.empty())
    Fail(m_emptyBlocks > 0 ? "Nothing was backed up: the chosen blocks hold no recorded data"
                           : "No block could be copied into " + m_target);
  if (!Failed() && !WriteIndex(cardHeader))
    Fail("Cannot write the index of the backup file " + m_target + ": " + Reason());
  if (Failed()) {
    Discard();
    r.message = m_failure;
    return r;
  }
  if (!m_file.Commit()) {
    r.message = m_file.LastError();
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
