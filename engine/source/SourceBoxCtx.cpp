#include "engine/source/SourceBoxCtx.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

#include "engine/run/EngineHost.h"
#include "engine/run/EngineMessageCodes.h"
#include "engine/export/ExportJob.h"
#include "engine/storage/CardLayout.h"
#include "engine/storage/SourcePath.h"

namespace {

constexpr int kMaxChunkIndex = int(card::kChunksPerBlock) - 1;
constexpr int kCloseTimeoutMs = 10000;
constexpr int kParkStepMs = 10;
// Bytes of the sample area the run's first trailer keeps zeroed.
constexpr std::size_t kFirstTrailerSampleBytes = 150;
// From this speed on the forward walk reads the heads of the groups only.
// Skipped chunks bring no trailers, so the instruments get fewer G-sensor
// samples and fixes; at 8x every chunk is still read (a card keeps up with
// eight 720p channels there), so the curves and the route stay whole.
constexpr double kKeyWalkSpeed = 16;
// Landings tried before the walk reads on from where it is.
constexpr int kMostLandings = 4;
// Chunks an export walks past its range's end to complete each channel's
// last picture (every channel's next chunk, as the channels take turns).
constexpr int kMaxTailChunks = 2 * kChannelCount;

// The entry's chunk range as indexes 0..n, never past the block.
int LastChunkIndex(const LoadedEntry& e) {
  if (e.rec.lastChunkSeq < e.rec.firstChunkSeq) return 0;
  return int(std::min<std::uint32_t>(e.rec.lastChunkSeq - e.rec.firstChunkSeq, kMaxChunkIndex));
}

}  // namespace

CSourceBoxCtx::CSourceBoxCtx(CEngineHost* host)
    : CSourceCtx(host, "tov-source"), m_index(m_reader, this), m_chunk(std::size_t(card::kChunkSize)) {}

// The controller has stopped the run before its members went; only the thread is left to wait for.
CSourceBoxCtx::~CSourceBoxCtx() { CSourceCtx::Stop(kWaitForever); }

SourceLocation CSourceBoxCtx::Location() const {
  const SourceDescription d = m_host->Description();
  return SourceLocation{d.type, d.drive, d.path};
}

const LoadedEntry* CSourceBoxCtx::ReadCardIndex() {
  const SourceLocation where = Location();
  std::lock_guard<std::mutex> lock(m_indexLock);
  return m_index.ReadCardIndex(where);
}

const LoadedEntry* CSourceBoxCtx::NextEntry(const LoadedEntry* entry) {
  std::lock_guard<std::mutex> lock(m_indexLock);
  return m_index.NextEntry(entry);
}

int CSourceBoxCtx::EntryCount() const {
  std::lock_guard<std::mutex> lock(m_indexLock);
  return m_index.EntryCount();
}

void CSourceBoxCtx::ResetEntryCount() {
  std::lock_guard<std::mutex> lock(m_indexLock);
  m_index.ResetEntryCount();
}

std::string CSourceBoxCtx::IndexError() const {
  std::lock_guard<std::mutex> lock(m_indexLock);
  return m_index.LastError();
}

std::string CSourceBoxCtx::IndexNote() const {
  std::lock_guard<std::mutex> lock(m_indexLock);
  return m_index.Note();
}

std::vector<const LoadedEntry*> CSourceBoxCtx::PlayListCopy() {
  std::lock_guard<std::mutex> lock(m_indexLock);
  return {m_index.PlayList().begin(), m_index.PlayList().end()};
}

void CSourceBoxCtx::SetPlayListToValid() {
  std::lock_guard<std::mutex> lock(m_indexLock);
  m_index.PlayList().assign(m_index.ValidList().begin(), m_index.ValidList().end());
}

bool CSourceBoxCtx::SetStart(const LoadedEntry* entry, int eventIndex) {
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_gsensor.Clear();
  }
  if (IsStarted() || IsBodyAlive()) return false;
  m_startEntry = entry;
  m_startEvent = eventIndex;
  return true;
}

bool CSourceBoxCtx::SetBackupList(const LoadedEntry* const* entries, int count) {
  if (IsStarted() || IsBodyAlive() || !entries || count <= 0 || !entries[0]) return false;
  if (!HasMagic(&entries[0]->rec, kIndexMagic)) return false;
  for (int i = 0; i < count; ++i)
    if (entries[i]) m_backupList.push_back(entries[i]);
  m_backupOrExport.store(true);
  return !m_backupList.empty();
}

bool CSourceBoxCtx::SetRange(const LoadedEntry* entry, int eventIndex, TimeSeconds start, TimeSeconds end) {
  if (IsStarted() || IsBodyAlive()) return false;
  if (!ReadCardIndex()) return false;
  m_startEntry = entry;
  m_startEvent = eventIndex;
  m_rangeStart = start;
  m_rangeEnd = end;
  m_backupOrExport.store(true);
  return true;
}

bool CSourceBoxCtx::Start() {
  for (int c = 0; c < kChannelCount; ++c)
    if (!m_host->VideoQueue(c) || !m_host->AudioQueue(c)) return false;
  if (m_backupOrExport.load()) {
    SetPlayListToValid();
    if (IsRawBackup() && !OpenBackupFile()) return false;
  } else {
    if (!m_reader.IsOpen() && !ReadCardIndex()) return false;
    if (PlayListCopy().empty()) SetPlayListToValid();
  }
  const std::vector<const LoadedEntry*> play = PlayListCopy();
  if (play.empty() && !IsRawBackup()) return false;
  m_currentTime.store(0);
  if (!play.empty()) {
    m_firstTime.store(play.front()->Start());
    m_lastTime.store(play.back()->End());
  }
  return CSourceCtx::Start();
}

void CSourceBoxCtx::Stop(int timeoutMs) {
  CSourceCtx::Stop(timeoutMs);
  // A body that outlived the wait clears up itself when it returns.
  if (!IsBodyAlive()) ClearRun();
}

void CSourceBoxCtx::ClearRun() {
  m_cutters.Stop();
  FinishBackup(false);  // also forgets the start and the range
  m_entry = nullptr;
  m_backupOrExport.store(false);
}

void CSourceBoxCtx::Close() {
  Stop(kCloseTimeoutMs);
  m_reader.Close();
  m_backupList.clear();
  // The play list is the closed source's; the next source lists its own entries.
  std::lock_guard<std::mutex> lock(m_indexLock);
  m_index.PlayList().clear();
}

bool CSourceBoxCtx::GetLastTrailer(ChunkTrailer* out) const {
  std::lock_guard<std::mutex> lock(m_lock);
  if (IsStarted())
    *out = m_lastTrailer;
  else
    std::memset(out->magic, 0, sizeof out->magic);
  return HasMagic(out, kTrailerMagic);
}

void CSourceBoxCtx::SetLastTrailer(const ChunkTrailer& trailer) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_lastTrailer = trailer;
}

bool CSourceBoxCtx::CopyGsensorSamples(std::int64_t first, int count, GsensorRawSample* out) const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_gsensor.Copy(first, count, out);
}

std::int64_t CSourceBoxCtx::GsensorSampleCount() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_gsensor.End();
}

void CSourceBoxCtx::ResetAudio(bool open) {
  m_audioGate.store(open ? 1 : 0);
  for (int c = 0; c < kChannelCount; ++c) m_host->EmptySoundBuffer(c);
}

bool CSourceBoxCtx::Backward() const { return IsPlayRun() && m_host->m_speed.load() < 0; }

void CSourceBoxCtx::SetupChannels() {
  for (int c = 0; c < kChannelCount; ++c)
    m_demux[std::size_t(c)].Setup(c, m_host, m_host->VideoQueue(c), m_host->AudioQueue(c), this,
                                  &m_audioGate);
  m_hidden.fill(false);
}

void CSourceBoxCtx::ResetChannels(bool dropWaiting) {
  const double speed = IsPlayRun() ? m_host->m_speed.load() : 1.0;
  for (int c = 0; c < kChannelCount; ++c) ResetChannel(c, speed, dropWaiting);
}

void CSourceBoxCtx::ResetChannel(int channel, double speed, bool dropWaiting) {
  // During an export the channel's cutter owns its demux: the reset takes
  // its place among the chunks queued before it.
  if (m_cutters.Running())
    (void)m_cutters.QueueReset(channel, dropWaiting);  // false only when the source stops
  else
    m_demux[std::size_t(channel)].Reset(speed, dropWaiting);
}

CSourceBoxCtx::WalkEnd CSourceBoxCtx::FinishCutting(WalkEnd end) {
  const bool cut = end == WalkEnd::Stopped || m_cutters.CloseWriters();
  m_cutters.Stop();
  return cut ? end : WalkEnd::Stopped;
}

int CSourceBoxCtx::Run() {
  SetupChannels();
  m_window.Forget();  // the source may have been reopened since the last run
  m_lastSeq = -1;
  m_fedChannels = 0;
  m_pastRangeEnd = false;
  m_afterSeek = false;
  m_seekT = 0;
  m_keyWalk.Forget();
  m_passedOver = m_landed = false;
  const bool play = IsPlayRun();
  const bool exporting = !play && !IsRawBackup();
  if (exporting && !m_cutters.Start(m_demux, m_host, this))
    m_host->ExportJob().Fail("The export cannot be started: its writing threads cannot be made");
  std::vector<const LoadedEntry*> list =
      IsRawBackup() ? BackupBlocksOf(m_host->Description().path) : PlayListCopy();
  Cursor at = StartCursor(list);
  for (;;) {
    WalkEnd end = WalkList(&list, &at);
    if (exporting) end = FinishCutting(end);
    if (end == WalkEnd::Stopped) {
      ClearRun();
      break;
    }
    m_backupOrExport.store(false);
    // During play the end of the data waits for a seek, which walks on from
    // there: the play keeps its start until it is stopped.
    const bool waitForSeek = play && !list.empty();
    if (!waitForSeek) FinishBackup(end != WalkEnd::WriteFailed);
    m_host->PostToUi(WM_DATA_END, -1);
    if (!waitForSeek) break;
    ResetEntryCount();
    if (!WaitForSeek()) {
      ClearRun();
      break;
    }
  }
  ResetEntryCount();
  return 0;
}

CSourceBoxCtx::WalkEnd CSourceBoxCtx::WalkList(std::vector<const LoadedEntry*>* list, Cursor* at) {
  while (!list->empty()) {
    const WalkEnd end = Walk(*list, at);
    if (end == WalkEnd::Stopped || end == WalkEnd::WriteFailed) return end;
    if (end == WalkEnd::ReadFailed && IsPlayRun()) {
      if (!Park()) return WalkEnd::Stopped;
      continue;  // a seek: walk on from the current entry
    }
    if (Backward())
      for (CChannelDemux& d : m_demux) d.FinishBackward();
    if (!SwitchToNextFile(list)) break;
    *at = Cursor{};
  }
  return WalkEnd::ListDone;
}

CSourceBoxCtx::Cursor CSourceBoxCtx::StartCursor(const std::vector<const LoadedEntry*>& list) {
  Cursor at;
  if (list.empty()) return at;
  const auto it = std::find(list.begin(), list.end(), m_startEntry.load());
  at.pos = it == list.end() ? 0 : std::size_t(it - list.begin());
  const LoadedEntry& e = *list[at.pos];
  TimeSeconds clock = e.Start();
  // A play or export from an event starts at the event's chunk.
  if (!IsRawBackup() && m_startEvent > 0 && m_startEvent <= 16) {
    const EventSlot& slot = e.rec.events[m_startEvent - 1];
    if (slot.type != kEventNone && slot.chunkSeq >= e.rec.firstChunkSeq) {
      at.chunk = int(std::min<std::uint32_t>(slot.chunkSeq - e.rec.firstChunkSeq, std::uint32_t(LastChunkIndex(e))));
      clock = CardTimeToTime(slot.time);
    }
  }
  m_host->m_mediaClock.store(CardSeconds(clock));
  return at;
}

bool CSourceBoxCtx::KeepWalking() const { return IsRunning() && m_host->m_playing.load(); }

CSourceBoxCtx::WalkEnd CSourceBoxCtx::Walk(const std::vector<const LoadedEntry*>& list, Cursor* at) {
  for (;;) {
    const LoadedEntry& entry = *list[at->pos];
    m_entry = &entry;
    if (m_lastSeq < 0 && entry.rec.firstChunkSeq == 1) m_lastSeq = 0;  // a walk from chunk 1 starts in step
    const int last = LastChunkIndex(entry);
    at->chunk = std::clamp(at->chunk, 0, last);
    if (IsRawBackup() && !m_backup.BeginBlock(entry.rec)) return WalkEnd::WriteFailed;
    bool moved = false;
    while (KeepWalking()) {
      if (SeekToEntry(list, at)) {
        moved = true;
        break;
      }
      if (PassOverUnshown(entry, &at->chunk, last)) {
        if (at->chunk > last) break;
        continue;
      }
      if (!ReadChunk(entry, at->chunk, last)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const std::string why = "Cannot read the source: " + m_reader.LastError();
        if (IsRawBackup()) {
          m_backup.NoteSourceFailure(why);
          return WalkEnd::WriteFailed;
        }
        // An export that could not read its range is not complete.
        if (!IsPlayRun()) m_host->ExportJob().Fail(why);
        return IsPlayRun() ? WalkEnd::ReadFailed : WalkEnd::ListDone;
      }
      ChunkTrailer trailer;
      std::memcpy(&trailer, m_chunk.data() + card::kChunkStreamBytes, sizeof trailer);
      const bool valid = IsValidChunkTrailer(trailer, entry.rec.cardId);
      SwapChunkTrailer(&trailer);
      if (!valid || trailer.chunkSeq != entry.rec.firstChunkSeq + std::uint32_t(at->chunk)) {
        // A chunk of another recording: never used; a backup leaves its place as it was.
        EndSeek();
        if (IsRawBackup() && !m_backup.SkipChunk()) return WalkEnd::WriteFailed;
      } else {
        const TimeSeconds time = CardTimeToTime(trailer.time);
        m_currentTime.store(time);
        if (!SeekInBlock(time, at)) {
          WalkEnd end = WalkEnd::ListDone;
          if (!UseChunk(trailer, &end)) return end;
        } else {
          continue;
        }
      }
      at->chunk += Backward() ? -1 : 1;
      if (at->chunk < 0 || at->chunk > last) break;
    }
    if (!KeepWalking()) return WalkEnd::Stopped;
    if (moved) continue;
    // The block is done.
    if (IsRawBackup()) m_backup.EndBlock();
    if (!Backward()) {
      at->chunk = 0;
      if (at->pos + 1 >= list.size()) return WalkEnd::ListDone;
      // Numbering that restarts at 1 is a later recording on a reused card:
      // a play ends there, an export only when it lies past the range.
      const LoadedEntry& next = *list[at->pos + 1];
      if (!IsRawBackup() && next.rec.blockSeq == 1 && (IsPlayRun() || !m_rangeEnd || next.Start() > m_rangeEnd))
        return WalkEnd::ListDone;
      // What lies ahead is told in chunk numbers: they must carry on.
      if (next.rec.firstChunkSeq != entry.rec.firstChunkSeq + std::uint32_t(last) + 1) m_keyWalk.Forget();
      ++at->pos;
    } else {
      if (at->pos == 0) return WalkEnd::ListDone;
      --at->pos;
      at->chunk = LastChunkIndex(*list[at->pos]);
    }
  }
}

bool CSourceBoxCtx::ReadChunk(const LoadedEntry& entry, int chunk, int last) {
  // Runs of chunks in the walk's direction: backward the reader's own
  // read-ahead never helps, and on a card every request costs its latency.
  constexpr int kLargestRun = 64;
  // Fast forward, runs past a head's end would read what is to be passed over.
  const int largest = KeyPicturesOnly() ? m_keyWalk.HeadRunChunks(entry.rec.firstChunkSeq + chunk) : kLargestRun;
  const std::uint8_t* bytes = m_window.Walk(m_reader, entry.dataPos, chunk, last, Backward(), largest);
  if (!bytes) return false;
  std::memcpy(m_chunk.data(), bytes, m_chunk.size());
  return true;
}

bool CSourceBoxCtx::KeyPicturesOnly() const {
  const double speed = m_host->m_speed.load();
  return IsPlayRun() && speed >= kKeyWalkSpeed && m_host->m_seekTarget.load().Count() == 0;
}

bool CSourceBoxCtx::PassOverUnshown(const LoadedEntry& entry, int* chunk, int last) {
  if (std::exchange(m_landed, false) || !KeyPicturesOnly()) return false;
  const std::int64_t first = entry.rec.firstChunkSeq;
  const std::int64_t seq = first + *chunk;
  for (int tries = 0; tries < kMostLandings; ++tries) {
    const std::int64_t target = m_keyWalk.NextToRead(seq);
    if (target <= seq) return false;
    if (target > first + last) {
      *chunk = last + 1;
      m_passedOver = true;
      return true;
    }
    // The landing is read in one request, and looked at before any of it is used.
    const int at = int(target - first);
    const std::uint8_t* bytes =
        m_window.Chunk(m_reader, entry.dataPos, at, at, std::min(m_keyWalk.LandingChunks(target), last + 1 - at));
    if (!bytes) return false;  // read on as usual: a failed read is handled there
    if (m_keyWalk.LandsInTime(bytes, m_window.End() - at, target, entry.rec.cardId)) {
      *chunk = at;
      m_passedOver = m_landed = true;
      return true;
    }
  }
  return false;
}

bool CSourceBoxCtx::UseChunk(const ChunkTrailer& stored, WalkEnd* end) {
  ChunkTrailer trailer = stored;
  const TimeSeconds time = CardTimeToTime(trailer.time);
  if (!IsPlayRun() && !IsRawBackup()) {
    // An export's range, every second of it and nothing after: an entry's
    // own bounds are not to be trusted (the block after the newest has its
    // predecessor's end, and its chunks may be a later recording's).
    if (m_rangeEnd && time > m_rangeEnd) return UseChunkPastRangeEnd(trailer, time, end);
    if (m_rangeStart && time < m_rangeStart) return true;
    // A failed export keeps nothing: reading on would only make the user wait.
    if (m_host->ExportJob().Failed()) return false;
  }
  int sampleIndex = -1;
  UseTrailer(&trailer, time, &sampleIndex);
  if (IsRawBackup()) {
    // The chunk buffer still holds the trailer as stored.
    if (!m_backup.WriteChunk(m_chunk.data())) {
      *end = WalkEnd::WriteFailed;
      return false;
    }
    return true;
  }
  const std::int64_t expected = m_lastSeq + (Backward() ? -1 : 1);
  if (std::int64_t(trailer.chunkSeq) != expected) {
    ResetChannels(m_afterSeek);
    m_host->m_mediaClock.store(CardSeconds(time));
    // Only the walk's own hops keep what it knows of the groups ahead.
    if (!m_passedOver || m_afterSeek) m_keyWalk.Forget();
  }
  if (Backward()) m_keyWalk.Forget();
  m_passedOver = false;
  m_afterSeek = false;
  m_lastSeq = trailer.chunkSeq;
  const int c = trailer.channel;
  if (c >= kChannelCount) return true;
  if (trailer.noPicture) {
    ResetChannel(c, IsPlayRun() ? m_host->m_speed.load() : 1.0, false);
    m_host->DropPicture(c);
    if (IsPlayRun() && !m_hidden[std::size_t(c)]) {
      m_hidden[std::size_t(c)] = true;
      m_host->ShowChannel(c, false);
    }
    return true;
  }
  if (!FeedChunk(trailer, time, sampleIndex)) {
    *end = KeepWalking() ? WalkEnd::ReadFailed : WalkEnd::Stopped;
    return false;
  }
  if (IsPlayRun() && !Backward()) m_keyWalk.Saw(c, trailer.chunkSeq, m_demux[std::size_t(c)].Marks());
  return true;
}

bool CSourceBoxCtx::UseChunkPastRangeEnd(const ChunkTrailer& trailer, TimeSeconds time, WalkEnd* end) {
  *end = WalkEnd::ListDone;
  if (!m_pastRangeEnd) {
    m_pastRangeEnd = true;
    m_tailChunks = 0;
    m_tailChannels = m_fedChannels;
  }
  // Only the stream as it runs on: after a jump nothing begun is completed.
  if (std::int64_t(trailer.chunkSeq) != m_lastSeq + 1) return false;
  m_lastSeq = trailer.chunkSeq;
  const unsigned bit = trailer.channel < kChannelCount ? 1u << trailer.channel : 0u;
  if ((m_tailChannels & bit) && !trailer.noPicture && !FeedChunk(trailer, time, -1, true)) return false;
  m_tailChannels &= ~bit;
  return m_tailChannels != 0 && ++m_tailChunks < kMaxTailChunks;
}

void CSourceBoxCtx::UseTrailer(ChunkTrailer* trailer, TimeSeconds time, int* sampleIndex) {
  bool announce = false;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    if (!IsPlayRun()) {
      m_lastTrailer = *trailer;
      m_currentTrailer = *trailer;
      announce = true;
    } else {
      if (m_trailerCount.fetch_add(1) == 0) {
        m_lastTrailer = *trailer;
        m_lastTrailer.sampleCount = 0;
        std::memset(m_lastTrailer.samples, 0, kFirstTrailerSampleBytes);
      }
      // The recorder stores a GPS sentence in some trailers only: the last one carries over.
      if (!TrailerTextEmpty(*trailer))
        std::memcpy(m_carriedText, trailer->text, kTrailerTextSize);
      else
        std::memcpy(trailer->text, m_carriedText, kTrailerTextSize);
      m_currentTrailer = *trailer;
      *sampleIndex = int(m_gsensor.End());
      m_gsensor.Append(trailer->samples, SampleCount(*trailer));
    }
  }
  if (announce) {
    m_host->m_counters[0].pictureTime.store(CardSeconds(time));
    m_host->PostToUi(WM_TRAILER_READY, 0);
  }
}

bool CSourceBoxCtx::FeedChunk(const ChunkTrailer& trailer, TimeSeconds time, int sampleIndex, bool pastRangeEnd) {
  const std::size_t c = trailer.channel;
  m_fedChannels |= 1u << c;
  m_host->m_counters[c].bytes.fetch_add(card::kChunkSize);
  const bool play = IsPlayRun();
  if (play && m_hidden[c]) {
    m_hidden[c] = false;
    m_host->ShowChannel(int(c), true);
  }
  DemuxChunk chunk;
  chunk.stream = m_chunk.data();
  chunk.time = time;
  chunk.seq = trailer.chunkSeq;
  chunk.frameRate = trailer.frameRate;
  chunk.exportCode = trailer.exportCode;
  chunk.speed = play ? m_host->m_speed.load() : 1.0;
  chunk.pastRangeEnd = pastRangeEnd;
  MediaPacket packet;
  packet.data = reinterpret_cast<std::uint8_t*>(&m_currentTrailer);
  packet.size = sizeof m_currentTrailer;
  packet.type = kPacketTrailer;
  packet.param = sampleIndex;
  packet.speed = chunk.speed;
  packet.time = CardSeconds(time);
  packet.aux = trailer.chunkSeq;
  if (m_cutters.Running()) return m_cutters.QueueChunk(int(c), chunk) && KeepWalking();
  return m_demux[c].Feed(chunk, !play, play ? &packet : nullptr);
}

bool CSourceBoxCtx::SeekToEntry(const std::vector<const LoadedEntry*>& list, Cursor* at) {
  const TimeSeconds t = m_host->m_seekTarget.load().Count();
  if (!t || !IsPlayRun()) return false;
  if (t != m_seekT) {
    m_seekT = t;
    m_seekJumped = m_seekForward = false;
  }
  const LoadedEntry& e = *list[at->pos];
  if (t > e.End()) {
    if (at->pos + 1 < list.size()) {
      const LoadedEntry& next = *list[at->pos + 1];
      ++at->pos;
      at->chunk = 0;
      if (next.Start() <= t) return true;
      // Inside a gap: the nearer of the two chunks around it.
      if (t - e.End() < next.Start() - t) {
        --at->pos;
        at->chunk = LastChunkIndex(e);
      }
    } else {
      at->chunk = LastChunkIndex(e);  // past the end: its last chunk
    }
    EndSeek();
    return true;
  }
  if (t < e.Start()) {
    if (at->pos > 0) {
      const LoadedEntry& prev = *list[at->pos - 1];
      --at->pos;
      at->chunk = 0;
      if (prev.End() >= t) return true;
      if (prev.End() < t && t - prev.End() <= e.Start() - t) {
        at->chunk = LastChunkIndex(prev);
      } else {
        ++at->pos;
        at->chunk = 0;
      }
    } else {
      at->chunk = 0;  // before the start: the first chunk
    }
    EndSeek();
    return true;
  }
  // Inside this block: first a jump to a little before where the time lies.
  if (!m_seekJumped) {
    m_seekJumped = true;
    const TimeSeconds span = e.End() - e.Start();
    if (span > 0) {
      const int estimate = int(std::max<TimeSeconds>(0, t - 1 - e.Start()) * LastChunkIndex(e) / span);
      if (estimate != at->chunk) {
        at->chunk = estimate;
        return true;
      }
    }
  }
  return false;
}

bool CSourceBoxCtx::SeekInBlock(TimeSeconds time, Cursor* at) {
  const TimeSeconds target = m_host->m_seekTarget.load().Count();
  if (!target || !IsPlayRun() || target != m_seekT) return false;
  const int last = LastChunkIndex(*m_entry);
  if (time < target && at->chunk < last) {
    ++at->chunk;
    m_seekForward = true;
    return true;
  }
  // Back to the first chunk of the target's second, unless this seek came forward.
  if (time >= target && !m_seekForward && at->chunk > 0) {
    --at->chunk;
    return true;
  }
  EndSeek();
  return false;
}

void CSourceBoxCtx::EndSeek() {
  if (!m_seekT) return;
  CardSeconds expected(m_seekT);
  m_host->m_seekTarget.compare_exchange_strong(expected, CardSeconds());  // a newer seek stays
  m_seekT = 0;
  m_afterSeek = true;
}

bool CSourceBoxCtx::Park() {
  if (!KeepWalking()) return false;
  // Every channel learns that no more data comes until a seek.
  for (int c = 0; c < kChannelCount; ++c) {
    MediaPacket end;
    end.type = kPacketEnd;
    end.speed = m_host->m_speed.load();
    end.time = CardSeconds(m_currentTime.load());
    m_host->VideoQueue(c)->Push(&end, this);
  }
  return WaitForSeek();
}

bool CSourceBoxCtx::WaitForSeek() {
  while (KeepWalking()) {
    if (m_host->m_seekTarget.load().Count() != 0) return true;
    SleepWhileRunning(kParkStepMs);
  }
  return false;
}

bool CSourceBoxCtx::SwitchToNextFile(std::vector<const LoadedEntry*>* list) {
  SourceDescription d = m_host->Description();
  const std::optional<std::string> next = m_host->AdvancePath(d.path);
  if (!next) return false;
  const SourceType type = ClassifySourcePath(*next).type;
  if (!IsBackupFileType(type)) return false;
  // The run goes on with the blocks of the next file, on this thread: the
  // other threads and the queues stay as they are.
  m_fileSwitch.store(true);
  {
    std::lock_guard<std::mutex> lock(m_indexLock);
    m_reader.Close();
  }
  d.path = *next;
  d.type = type;
  m_host->SetDescription(d);
  const LoadedEntry* first = ReadCardIndex();
  m_window.Forget();  // the same positions now lie in another file
  m_keyWalk.Forget();
  m_fileSwitch.store(false);
  if (!first) return false;
  SetPlayListToValid();
  *list = IsRawBackup() ? BackupBlocksOf(*next) : PlayListCopy();
  m_lastSeq = -1;
  return !list->empty();
}

std::vector<const LoadedEntry*> CSourceBoxCtx::BackupBlocksOf(const std::string& path) const {
  // The dialogs name each chosen block's file, block by block, in the path
  // list; a block without a file, or a list that does not match, is the open source's.
  const std::vector<std::string> paths = m_host->Paths();
  std::vector<const LoadedEntry*> blocks;
  if (paths.size() != m_backupList.size()) {
    blocks = m_backupList;
  } else {
    for (std::size_t i = 0; i < paths.size(); ++i)
      if (paths[i].empty() || paths[i] == path) blocks.push_back(m_backupList[i]);
  }
  // Copied in time order, whatever order they were chosen in: the backup's
  // reader lists blocks by time and takes the one after the last as the
  // block being written, so the file's last block must be its latest.
  std::stable_sort(blocks.begin(), blocks.end(),
                   [](const LoadedEntry* a, const LoadedEntry* b) { return a->Start() < b->Start(); });
  return blocks;
}
