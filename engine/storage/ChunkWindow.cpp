/*
 * Serves chunks of one block out of a single buffered run, so requests inside that run cost no
 * further read. Walk picks where the next run starts and how long it is, then Chunk reads it; both
 * test the held run through Holds.
 */
#include "engine/storage/ChunkWindow.h"

#include <algorithm>

#include "engine/storage/CardLayout.h"

bool CChunkWindow::Holds(std::int64_t blockPos, int chunk) const {
  return m_blockPos >= 0 && m_blockPos == blockPos && chunk >= m_first && chunk < m_first + m_count;
}

const std::uint8_t* CChunkWindow::Chunk(CStoReader& reader, std::int64_t blockPos, int chunk, int first, int count) {
  if (chunk < 0 || chunk >= int(card::kChunksPerBlock)) return nullptr;
  if (!Holds(blockPos, chunk)) {
    first = std::clamp(first, 0, chunk);
    // The end is at least chunk + 1, so the run covers the requested chunk even when count is too
    // small to reach it.
    const int end = std::clamp(first + std::max(count, 1), chunk + 1, int(card::kChunksPerBlock));
    // Marked empty before the buffer is overwritten, so a failed read cannot leave the old
    // position describing new bytes.
    m_blockPos = -1;
    m_bytes.resize(std::size_t(end - first) * card::kChunkSize);
    if (!reader.Seek(blockPos + first * card::kChunkSize) || !reader.Read(m_bytes.data(), m_bytes.size())) {
      first = chunk;
      m_bytes.resize(std::size_t(card::kChunkSize));
      if (!reader.Seek(blockPos + chunk * card::kChunkSize) || !reader.Read(m_bytes.data(), m_bytes.size()))
        return nullptr;
    }
    m_blockPos = blockPos;
    m_first = first;
    m_count = int(m_bytes.size() / std::size_t(card::kChunkSize));
  }
  return m_bytes.data() + std::size_t(chunk - m_first) * card::kChunkSize;
}

const std::uint8_t* CChunkWindow::Walk(CStoReader& reader, std::int64_t blockPos, int chunk, int last, bool backward,
                                       int largest) {
  if (Holds(blockPos, chunk)) return Chunk(reader, blockPos, chunk, chunk, 1);
  const bool held = m_blockPos >= 0 && m_blockPos == blockPos;
  const bool onward = held && chunk == End();
  const bool back = held && chunk == m_first - 1;
  // With largest at 8 or more, holding 4..7 and asking for 8 reads 8..15; holding 20..23 and
  // asking for 19 reads 12..19.
  const int count = onward || back ? std::min(m_count * 2, largest) : kFirstRun;
  const bool reachBack = back || (!onward && backward);
  const int first = reachBack ? std::max(0, chunk - count + 1) : chunk;
  return Chunk(reader, blockPos, chunk, first, std::min(count, last + 1 - first));
}
