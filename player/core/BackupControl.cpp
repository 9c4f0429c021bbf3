/*
 * Runs one raw backup or one series of AVI exports at a time, with m_phase telling which. Start
 * filters the rows and hands them to StartRaw, which makes a single engine call, or to
 * StartExport, which queues the rows and makes one engine call per row. OnDataEnd and OnTimer both
 * lead to OnRowEnded, which starts the next row or closes the series. Ends are reported through
 * the playback control, and OnBackupFinished then sets the phase back to Idle.
 */
#include "player/core/BackupControl.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "engine/storage/CardRecords.h"
#include "player/core/AppConfig.h"
#include "player/core/MainLayout.h"
#include "player/core/TimeText.h"

namespace {

constexpr const char* kNothingChosen = "Please select valid time, and check some items";

// A steady clock, so that setting the system time during a run does not distort the time left.
std::int64_t SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string Stamp(std::time_t now) {
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d-%H-%M-%S", &tm);
  return buf;
}

// A name is taken when the file, or for an export any channel's file, exists.
bool NameTaken(const std::string& path, const std::string& suffix) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (suffix != "-Cam.avi") return fs::exists(path, ec);
  // An export path ends in "-Cam.avi"; cutting the last four characters leaves "...-Cam", and the
  // loop tries "...-Cam1.avi", "...-Cam2.avi" and so on. The error_code overload of exists does
  // not throw: a path that cannot be examined counts as free.
  const std::string prefix = path.substr(0, path.size() - 4);
  for (int c = 1; c <= kChannelCount; ++c)
    if (fs::exists(prefix + std::to_string(c) + ".avi", ec)) return true;
  return false;
}

}  // namespace

std::string BackupTimeLeft(double fraction, std::int64_t elapsedMs) {
  // Below this, the first chunks' pace says little about the rest.
  constexpr double kFirstEstimate = 0.02;
  if (fraction < kFirstEstimate || elapsedMs <= 0) return {};
  // Assumes the rest goes at the pace so far: 30 s for a fraction of 0.25 gives 30 * 0.75 / 0.25 =
  // 90 s. The early return above also keeps a zero fraction out of the division.
  const double left = double(elapsedMs) * (1.0 - std::min(fraction, 1.0)) / fraction / 1000.0;
  return FormatDuration(TimeSeconds(left + 0.5));
}

BackupControl::BackupControl(PlayerSession& session, PlaybackControl& play, PlayerUi& ui, BackupView& view)
    : m_s(session), m_play(play), m_ui(ui), m_view(view), m_clock(SteadyMs), m_wallClock([] {
        return std::time(nullptr);
      }) {}

std::string BackupControl::Tr(const char* english) const { return g_appConfig.Translate(english); }

bool BackupControl::Start(const BackupRequest& request) {
  if (Running() || request.folder.empty()) return false;
  std::vector<int> rows;
  // Indexes outside the current list are dropped here, because StartRaw and StartExport index the
  // entries without a check of their own.
  for (int r : request.rows)
    if (r >= 0 && r < int(m_s.recordings.Entries().size())) rows.push_back(r);
  if (rows.empty()) {
    m_ui.ShowMessage(Tr(kNothingChosen));
    return false;
  }
  // The pickers count for a single row only. Two or more rows are taken whole, so their range is
  // not looked at.
  if (rows.size() == 1) {
    const std::string why = ValidateBackupRange(m_s.recordings, request.start, request.end, m_s.timeOffset);
    if (!why.empty()) {
      m_ui.ShowMessage(Tr(why.c_str()));
      return false;
    }
  }
  // TargetName adds its own slash, so trailing ones go: "/media/x//" becomes "/media/x". A lone
  // "/" stays.
  m_folder = request.folder;
  while (m_folder.size() > 1 && m_folder.back() == '/') m_folder.pop_back();
  m_audio = request.audio;
  EngSetTimeOffset(m_s.ctrl, m_s.timeOffset);
  BackupRequest chosen = request;
  chosen.rows = rows;
  return request.format == BackupFormat::Avi ? StartExport(chosen) : StartRaw(chosen);
}

bool BackupControl::StartRaw(const BackupRequest& request) {
  // Playback is stopped before the blocks are known, so a backup refused further down has already
  // ended it.
  m_play.Stop();
  // The rows came from a backup file: the engine reads it again if it has
  // moved on to another, and the blocks are taken from that fresh index.
  const std::string& file = m_s.recordings.Entries()[std::size_t(request.rows.front())].sourcePath;
  if (!file.empty() && EngGetSourcePath(m_s.ctrl) != file) {
    EngOpenSource(m_s.ctrl, file);
    EngReadIndex(m_s.ctrl);
  }
  // The result holds pointers to index entries, not copies. They must stay valid until EngBackup
  // gets them, so no index may be read between here and that call.
  const BackupBlocks blocks =
      request.rows.size() >= 2
          ? CollectRowBlocks(m_s.Walker(), m_s.recordings, request.rows)
          : CollectRangeBlocks(m_s.Walker(), m_s.recordings, request.start, request.end, m_s.timeOffset);
  if (blocks.stale) {
    m_play.RereadStaleList();
    return false;
  }
  if (blocks.Count() == 0) {
    m_ui.ShowMessage(Tr(kNothingChosen));
    return false;
  }
  if (blocks.Count() > kMaxBackupBlocks) {
    m_ui.ShowMessage(Tr("Backup more data.") + "\n" + std::to_string(blocks.Count()) + " " +
                     Tr("blocks are chosen; one backup file holds at most") + " " + std::to_string(kMaxBackupBlocks) +
                     ".");
    return false;
  }
  SetChannelSwitches(m_audio);
  EngClearPaths(m_s.ctrl);
  for (const std::string& path : blocks.paths) EngAddPath(m_s.ctrl, path);
  m_target = TargetName(m_folder, ".sd");
  m_firstSeq = blocks.firstSeq;
  m_lastSeq = blocks.lastSeq;
  // The phase is set before the engine is asked to start: OnBackupFinished ignores a call while
  // Idle, so a failed start could not bring the controls back otherwise.
  m_phase = Phase::Raw;
  m_s.backupBusy = m_s.backupReport = true;
  m_startedMs = m_clock();
  // ShowProgress never lets the percentage fall, so each run has to begin from zero.
  m_percent = 0;
  m_view.ShowBackupRunning(true);
  m_view.ShowBackupProgress(0, {});
  if (!EngBackup(m_s.ctrl, m_target, blocks.entries.data(), blocks.Count())) {
    FailStart(RunKind::Backup, EngGetLastError(m_s.ctrl));
    return false;
  }
  return true;
}

bool BackupControl::StartExport(const BackupRequest& request) {
  m_rows.clear();
  const bool multi = request.rows.size() >= 2;
  for (int r : request.rows) {
    const RecordingListEntry& e = m_s.recordings.Entries()[std::size_t(r)];
    const RecordingSpan& span = m_s.recordings.Spans()[std::size_t(r)];
    ExportRow row;
    row.first = e.first;
    // Brings card time to local time. With an offset of 3600 and an hour byte of 1 the shift is
    // 7200, so a span starting at card time 10000 starts at 17200 local. The request's own times
    // are local already and are taken unshifted.
    row.shift = m_s.timeOffset + 3600 * TimeSeconds(e.hourOffset);
    row.start = multi ? span.start + row.shift : request.start;
    row.end = multi ? span.end + row.shift : request.end;
    m_rows.push_back(row);
  }
  m_row = 0;
  m_phase = Phase::Export;
  m_s.backupBusy = true;
  m_startedMs = m_clock();
  m_percent = 0;
  m_view.ShowBackupRunning(true);
  m_view.ShowBackupProgress(0, {});
  return StartExportRow();
}

// Starts the export of the row at m_row. A failure here finishes the whole series through
// FinishExport, which is why OnRowEnded can ignore the returned value.
bool BackupControl::StartExportRow() {
  m_play.StopForExport();
  SetChannelSwitches(m_audio);
  EngClearPaths(m_s.ctrl);
  const ExportRow& row = m_rows[m_row];
  // Looked up again for each row, since the index may have been read anew after the row was
  // queued.
  const LoadedEntry* first = ResolveEntry(m_s.Walker(), row.first);
  if (!first) {
    FinishExport({RunKind::Export, RunState::Failed, Tr("The recording list was out of date and has been read again.")});
    m_play.RereadStaleList();
    return false;
  }
  m_target = TargetName(m_folder, "-Cam.avi");
  EngSetTimeOffset(m_s.ctrl, m_s.timeOffset);
  // The engine is given card times, so the shift is taken off again: 17200 - 7200 = 10000.
  if (!EngExport(m_s.ctrl, m_target, first, 0, row.start - row.shift, row.end - row.shift)) {
    const std::string why = EngGetLastError(m_s.ctrl);
    FinishExport({RunKind::Export, RunState::Failed, why.empty() ? Tr("The export could not be started") : why});
    return false;
  }
  return true;
}

bool BackupControl::OnDataEnd(int channel) {
  // Other channels' ends and the end of a raw backup are left to the caller.
  if (channel != -1 || m_phase != Phase::Export) return false;
  OnRowEnded(EngGetRunResult(m_s.ctrl));
  return true;
}

void BackupControl::OnTimer() {
  if (!Running()) return;
  const RunResult r = EngGetRunResult(m_s.ctrl);
  if (r.state == RunState::Running || r.state == RunState::None) return;
  if (m_phase == Phase::Raw) {
    // A result of another kind, left from an earlier run, must not be reported as this copy's end.
    if (r.kind == RunKind::Backup) m_play.ReportBackupDone(r);
  } else {
    OnRowEnded(r);
  }
}

void BackupControl::OnRowEnded(const RunResult& r) {
  // An end of data from before this row's export started, or one already handled.
  if (r.kind != RunKind::Export || r.state == RunState::Running) return;
  // Only a completed row leads on to the next; a failed or stopped one ends the series with its
  // own result.
  if (r.state == RunState::Completed && m_row + 1 < m_rows.size()) {
    ++m_row;
    StartExportRow();
    return;
  }
  FinishExport(r);
}

void BackupControl::Stop() {
  if (m_phase == Phase::Raw) {
    ReleaseEngine();
    m_play.ReportBackupDone();
  } else if (m_phase == Phase::Export) {
    // The engine is stopped before its result is read, so the result describes the run after the
    // stop.
    ReleaseEngine();
    RunResult r = EngGetRunResult(m_s.ctrl);
    // The row may have ended just before the stop; the rows after it were not written.
    if (r.state == RunState::Completed && m_row + 1 < m_rows.size()) r.state = RunState::Stopped;
    FinishExport(r);
  }
}

void BackupControl::FinishExport(RunResult result) {
  ReleaseEngine();
  if (m_rows.size() > 1) {
    // m_row equals the number of rows completed before the current one. Stopped in the third of
    // five rows, it is 2 and the text says "2 / 5"; when the fifth completes, 4 + 1 gives "5 / 5".
    // A single row gets no count.
    const std::size_t done = m_row + (result.state == RunState::Completed ? 1 : 0);
    if (!result.message.empty()) result.message += "\n";
    result.message += std::to_string(done) + " / " + std::to_string(m_rows.size()) + " " + Tr("recordings exported");
  }
  m_view.ShowBackupProgress(100, {});
  m_play.ReportBackupDone(result);
}

void BackupControl::FailStart(RunKind kind, const std::string& why) {
  m_play.ReportBackupDone({kind, RunState::Failed, why.empty() ? Tr("The backup could not be started") : why});
}

void BackupControl::OnBackupFinished() {
  if (m_phase == Phase::Idle) return;
  // Idle comes first, so that a repeated call returns at once and a timer tick during the question
  // below finds no run.
  m_phase = Phase::Idle;
  m_rows.clear();
  ReleaseEngine();
  m_view.ShowBackupRunning(false);
  if (m_play.LastBackupReport().state != RunState::Failed && m_ui.AskYesNo(Tr("Open the backup folder?")))
    m_ui.OpenFolder(m_folder);
}

void BackupControl::ReleaseEngine() {
  // A finished run still holds the engine until it is stopped; so does a
  // play started while it ran, which the engine took for the run.
  m_play.StopForExport();
}

void BackupControl::UpdateBackupProgress(const ChunkTrailer& trailer) {
  std::optional<double> fraction;
  if (m_phase == Phase::Raw) {
    fraction = RawBackupFraction(m_firstSeq, m_lastSeq, trailer.chunkSeq);
  } else if (m_phase == Phase::Export) {
    // Each row gets an equal share of the bar, whatever its length: halfway through the second of
    // four rows is (1 + 0.5) / 4 = 0.375, shown as 33 percent. The trailer's card time is shifted
    // to match the row's local range; a trailer that yields no fraction leaves the bar where it
    // is.
    const ExportRow& row = m_rows[m_row];
    if (const auto f = ExportFraction(row.start, row.end, CardTimeToTime(trailer.time) + row.shift))
      fraction = (double(m_row) + *f) / double(m_rows.size());
  }
  if (fraction) ShowProgress(*fraction);
}

void BackupControl::ShowProgress(double fraction) {
  // The copy fills 0..90; 100 is the end of the run.
  m_percent = std::max(m_percent, std::clamp(int(fraction * 90.0), 0, 90));
  const std::string left = BackupTimeLeft(fraction, m_clock() - m_startedMs);
  m_view.ShowBackupProgress(m_percent, left.empty() ? left : Tr("Time left") + " " + left);
}

void BackupControl::SetChannelSwitches(const std::array<bool, 4>& audio) {
  // Channels 5 to 8 have no sound switch and never carry sound.
  for (int c = 0; c < kChannelCount; ++c)
    EngSetChannelExportAudio(m_s.ctrl, c, true, c < int(audio.size()) && audio[std::size_t(c)]);
  EngSetSingleChannelExport(m_s.ctrl, false);
}

std::string BackupControl::TargetName(const std::string& folder, const char* suffix) const {
  const std::string stem = folder + "/" + Stamp(m_wallClock());
  // Two runs in one second would otherwise share a name and the second
  // would replace the first one's files.
  std::string path = stem + suffix;
  // The number goes before the suffix, starting at 2: "<stamp>-2.sd" or "<stamp>-2-Cam.avi".
  for (int n = 2; NameTaken(path, suffix); ++n) path = stem + "-" + std::to_string(n) + suffix;
  return path;
}
