// The controller's operations: opening a source, starting and stopping the
// runs in their fixed order, the controls while playing, the export writers,
// snapshots and the card probe.

#include <algorithm>
#include <cctype>

#include "engine/controller/NlpCtrl.h"
#include "engine/export/BackupWriter.h"
#include "engine/storage/CardProbe.h"
#include "engine/storage/SourcePath.h"
#include "platform/AtomicFile.h"

namespace {
// How long a stop waits for each thread.
constexpr int kThreadStopMs = 10000;
// ... and for the source when it is switching files itself.
constexpr int kSwitchingSourceStopMs = 500;

bool EndsWithAvi(const std::string& path) {
  if (path.size() < 4) return false;
  std::string tail = path.substr(path.size() - 4);
  for (char& c : tail) c = char(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".avi";
}

std::string TypeRefusal(SourceType type) {
  return "This source cannot be played, backed up or exported (source type " + std::to_string(int(type)) + ")";
}
}  // namespace

SourceType CNlpCtrl::OpenSource(const std::string& path) {
  Stop();
  m_source.Close();
  const std::string trimmed = TrimPath(path);
  const SourcePath p = ClassifySourcePath(trimmed);
  SourceDescription d;
  d.path = trimmed;
  d.type = p.type;
  d.host = p.host;
  d.port = p.port;
  d.streamPath = p.streamPath;
  d.drive = p.drive < 0 ? 0 : p.drive;
  SetDescription(d);
  return p.type;
}

const LoadedEntry* CNlpCtrl::ReadIndex() {
  const LoadedEntry* first = m_source.ReadCardIndex();
  std::lock_guard<std::mutex> lock(m_resultLock);
  m_lastError = first ? std::string() : m_source.IndexError();
  return first;
}

bool CNlpCtrl::FailStart(const std::string& why) {
  {
    std::lock_guard<std::mutex> lock(m_resultLock);
    m_lastError = why;
    // A backup or export that was announced as running failed to start.
    if (m_result.state == RunState::Running) m_result = {m_result.kind, RunState::Failed, why};
  }
  Stop();
  return false;
}

bool CNlpCtrl::PrepareQueues(bool blocking) {
  bool ok = true;
  for (int c = 0; c < kChannelCount; ++c) {
    ok = VideoQueue(c)->Init(kVideoRingBytes, kVideoMaxPacket, blocking) && ok;
    ok = AudioQueue(c)->Init(kAudioRingBytes, kAudioMaxPacket, blocking) && ok;
  }
  return ok;
}

bool CNlpCtrl::StartPlay(const LoadedEntry* entry, int eventIndex) {
  m_source.ResetTrailerCount();
  if (m_playing.load()) return true;
  const SourceType type = Description().type;
  if (!IsPlayableType(type)) return FailStart(TypeRefusal(type));
  if (entry && entry->missing)
    return FailStart("This recording cannot be played: its data lies past the end of the source "
                     "(a backup file or card image cut short?)");
  if (!CreateChannels()) return FailStart("Not enough memory to play");
  m_playing.store(true);
  if (!PrepareQueues(true)) return FailStart("Not enough memory to play");
  if (!StartChannelThreads()) return FailStart("The channels' threads cannot be started");
  for (int c = 0; c < kChannelCount; ++c) SetVolume(c, m_switches[std::size_t(c)].volume.load());
  if (!m_source.SetStart(entry, eventIndex) || !m_source.Start())
    return FailStart("The source cannot be read: " + m_source.IndexError());
  return true;
}

bool CNlpCtrl::StartBackup(const std::string& target, const LoadedEntry* const* entries, int count) {
  if (m_playing.load()) return true;
  const SourceType type = Description().type;
  if (target.empty() || !entries || count <= 0) return FailStart("Nothing to back up");
  if (count > CBackupWriter::kMaxBlocks)
    return FailStart("A backup file holds at most " + std::to_string(CBackupWriter::kMaxBlocks) + " blocks");
  if (type != kSourceCard && type != kSourceSdFile) return FailStart(TypeRefusal(type));
  if (EndsWithAvi(target)) return FailStart("A raw backup is written to a \".sd\" file");
  if (!CreateChannels()) return FailStart("Not enough memory to back up");
  m_playing.store(true);
  SettleRun({RunKind::Backup, RunState::Running, {}});
  if (!PrepareQueues(false)) return FailStart("Not enough memory to back up");
  if (!StartRecording(true, target)) return FailStart(LastError());
  if (!m_source.SetBackupList(entries, count)) return FailStart("The chosen blocks cannot be backed up");
  if (!m_source.Start()) {
    const RunResult r = LastRunResult();
    return FailStart(r.message.empty() ? "The backup cannot be started" : r.message);
  }
  return true;
}

bool CNlpCtrl::StartExport(const std::string& target, const LoadedEntry* entry, int eventIndex, TimeSeconds start,
                           TimeSeconds end) {
  SourceDescription d = Description();
  d.type = ClassifySourcePath(d.path).type;
  SetDescription(d);
  if (m_playing.load()) return true;
  if (target.empty()) return FailStart("No export file was given");
  if (!EndsWithAvi(target)) return FailStart("An export is written to \".avi\" files");
  if (start > end) return FailStart("The export's end lies before its start");
  if (!IsPlayableType(d.type)) return FailStart(TypeRefusal(d.type));
  if (!CreateChannels()) return FailStart("Not enough memory to export");
  m_playing.store(true);
  SettleRun({RunKind::Export, RunState::Running, {}});
  if (!PrepareQueues(false)) return FailStart("Not enough memory to export");
  if (!StartRecording(true, target)) return FailStart(LastError());
  if (!m_source.SetRange(entry, eventIndex, start, end) || !m_source.Start())
    return FailStart("The source cannot be read: " + m_source.IndexError());
  return true;
}

void CNlpCtrl::StopThreads() {
  ReleaseQueues();
  m_source.Stop(m_source.IsFileSwitching() ? kSwitchingSourceStopMs : kThreadStopMs);
  StopChannelThreads(kThreadStopMs);
}

void CNlpCtrl::Stop() {
  m_playing.store(false);
  StopThreads();
  CloseExportWriters(false);
  m_mediaClock.store(CardSeconds());
  m_speed.store(1.0);
  m_seekTarget.store(CardSeconds());
  m_pause.store(false);
  for (ChannelCounters& c : m_counters) {
    c.pictureTime.store(CardSeconds());
    c.bytes.store(0);
    c.pictures.store(0);
    c.lastSecondBytes.store(0);
    c.lastSecondPictures.store(0);
  }
}

// The source lands on the first chunk of the target's second. Backward it
// walks from after the pictures the channels show, so that each channel
// meets the picture before its own; forward from a second before them, so
// that it meets the key picture the next picture is decoded from. The video
// threads do not show again what lies on the near side of their picture.
TimeSeconds CNlpCtrl::TurnTarget(bool backward) const {
  TimeSeconds first = 0, last = 0;
  for (const ChannelCounters& c : m_counters) {
    const TimeSeconds t = c.pictureTime.load().Count();
    if (t == 0) continue;
    first = first == 0 ? t : std::min(first, t);
    last = std::max(last, t);
  }
  if (last == 0) return 0;
  return backward ? last + 1 : first - 1;
}

void CNlpCtrl::SetSpeed(double speed) {
  const double old = m_speed.load();
  // Turning round: the source walks from the pictures shown in the new direction.
  if ((speed < 0) != (old < 0)) {
    if (const TimeSeconds target = TurnTarget(speed < 0)) {
      m_seekResumes.store(m_resumes.load());
      m_seekTarget.store(CardSeconds(target));
    }
  }
  m_speed.store(speed);
  WakePacers();
}

void CNlpCtrl::Pause(bool paused) {
  std::lock_guard<std::mutex> lock(m_pauseLock);
  if (!paused) m_resumes.fetch_add(1);
  m_pause.store(paused);
}

void CNlpCtrl::PauseAfterStep(unsigned answered) {
  std::lock_guard<std::mutex> lock(m_pauseLock);
  if (m_resumes.load() == answered) m_pause.store(true);
}

void CNlpCtrl::Seek(TimeSeconds time) {
  m_seekResumes.store(m_resumes.load());
  m_seeks.fetch_add(1);
  m_seekTarget.store(CardSeconds(time));
  // The play time is the target from now until a picture of the new place
  // shows, even where the source reaches it before a channel looks.
  for (ChannelCounters& c : m_counters) c.pictureTime.store(CardSeconds(time));
  m_source.ResetAudio(false);
  WakePacers();
}

void CNlpCtrl::SetVolume(int channel, int volume) {
  if (channel < 0 || channel >= kChannelCount) return;
  m_switches[std::size_t(channel)].volume.store(volume);
  ApplyVolume(channel, volume);
}

void CNlpCtrl::TickStatistics(int seconds) {
  for (ChannelCounters& c : m_counters) {
    c.lastSecondBytes.store(c.bytes.exchange(0));
    c.lastSecondPictures.store(c.pictures.exchange(0));
  }
  const int step = m_speed.load() < 0 ? -seconds : seconds;
  CardSeconds clock = m_mediaClock.load();
  while (!m_mediaClock.compare_exchange_weak(clock, CardSeconds(clock.Count() + step))) {
  }
}

bool CNlpCtrl::ProbeCard(int drive) { return ProbeOlderLayout(m_probeReader, drive); }

bool CNlpCtrl::StartRecording(bool on, const std::string& path) {
  if (!on) {
    m_exportJob.Disarm();
    for (int c = 0; c < kChannelCount; ++c) RecordCtx(c).Close();
    m_exportArmed.store(false);
    return true;
  }
  std::string error;
  if (path.empty() || !CreateFolder(FolderOf(path), FolderParents::kCreate, &error)) {
    std::lock_guard<std::mutex> lock(m_resultLock);
    m_lastError = path.empty() ? "No export file was given" : error;
    return false;
  }
  if (m_exportJob.Running()) return true;
  SetExportTarget(path);
  if (EndsWithAvi(path)) {
    const OsdSettings osd = m_osd.Copy();
    m_exportJob.Arm(path.substr(0, path.size() - 4), {osd.speedUnit, osd.temperatureUnit, m_timeOffset.load()});
    m_exportArmed.store(true);
  }
  return true;
}

void CNlpCtrl::WriteExportAudio(int channel, const MediaPacket& sound) {
  if (channel < 0 || channel >= kChannelCount || !sound.data || sound.size == 0) return;
  if (!m_switches[std::size_t(channel)].exportAudio.load()) return;
  CRecordCtx& writer = RecordCtx(channel);
  if (writer.IsPartOpen())
    writer.WriteAudio(RecordFrameHeader::Sound(sound.size, sound.time.Count()), sound.data, sound.size);
}

void CNlpCtrl::CloseExportWriters(bool completed) {
  // Disarmed first: a write that comes after its writer closed (from a
  // source or cutter still finishing after a timed-out stop) must not
  // begin a new part.
  const bool armed = m_exportArmed.exchange(false);
  m_exportJob.Disarm();
  for (int c = 0; c < kChannelCount; ++c) RecordCtx(c).Close();
  if (!armed) return;
  RunResult r{RunKind::Export, RunState::Completed, {}};
  const int parts = m_exportJob.PartsWritten();
  if (m_exportJob.Failed()) {
    r.state = RunState::Failed;
    r.message = m_exportJob.Failure();
    m_exportJob.RemoveWrittenParts();
  } else if (!completed) {
    r.state = RunState::Stopped;
    r.message = "The export was stopped; " + std::to_string(parts) + " AVI files were written whole";
  } else if (parts == 0) {
    r.state = RunState::Failed;
    r.message = "Nothing was exported: the chosen time holds no pictures";
  }
  SettleRun(r);
}

void CNlpCtrl::SettleRun(const RunResult& result) {
  std::lock_guard<std::mutex> lock(m_resultLock);
  // A run's first end wins: a stop after the end changes nothing.
  if (result.state != RunState::Running && m_result.state != RunState::Running) return;
  m_result = result;
}

RunResult CNlpCtrl::LastRunResult() const {
  std::lock_guard<std::mutex> lock(m_resultLock);
  return m_result;
}

std::string CNlpCtrl::LastError() const {
  std::lock_guard<std::mutex> lock(m_resultLock);
  return m_lastError;
}

int CNlpCtrl::RequestSnapshots(const SnapshotRequest& request) {
  std::string error;
  bool saved = !request.prefix.empty() && CreateFolder(FolderOf(request.prefix), FolderParents::kCreate, &error);
  const bool folders = saved;
  for (int c = 0; folders && c < kChannelCount; ++c) {
    const QImage picture = ChannelPicture(c);
    // A channel that has shown no picture has nothing to save. One file that
    // cannot be written costs the others nothing; the first failure is told.
    std::string why;
    if (!picture.isNull() && !SaveSnapshotImage(picture, request, c, &why) && saved) {
      saved = false;
      error = why;
    }
  }
  std::lock_guard<std::mutex> lock(m_resultLock);
  m_lastError = saved ? std::string() : (request.prefix.empty() ? "No snapshot name was given" : error);
  return saved ? 1 : 0;
}
