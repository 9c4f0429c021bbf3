#pragma once
// The recordings dialog's Backup command: a raw backup of the chosen rows or
// of a time range into one ".sd" file, or an AVI export per row, run as a
// small state machine on the GUI thread. The engine does the copying; this
// starts it, follows its messages (the end of the data, each trailer) and
// reports how the run ended from the engine's run result. No widgets: the
// dialog implements BackupView and hands over what its controls say.
//
// GUI thread only. Nothing here sleeps or waits for the engine.

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "player/core/BackupBlocks.h"
#include "player/core/PlaybackControl.h"
#include "player/core/PlayerSession.h"
#include "player/core/PlayerUi.h"

struct ChunkTrailer;

// What the dialog shows of a run.
class BackupView {
 public:
  virtual ~BackupView() = default;
  // Backup is disabled and Stop enabled while a run goes on.
  virtual void ShowBackupRunning(bool running) = 0;
  // percent 0..100; timeLeft: translated text, empty while unknown.
  virtual void ShowBackupProgress(int percent, const std::string& timeLeft) = 0;
};

enum class BackupFormat { Raw = 0, Avi = 1 };

// The dialog's controls when Backup was pressed.
struct BackupRequest {
  BackupFormat format = BackupFormat::Raw;
  std::string folder;
  std::vector<int> rows;  // the selected rows, in list order
  // The range pickers (local times, with the offset): used with one row.
  TimeSeconds start = 0, end = 0;
  std::array<bool, 4> audio{true, true, true, true};  // sound of channels 1..4 into the AVI files
};

class BackupControl {
 public:
  BackupControl(PlayerSession& session, PlaybackControl& play, PlayerUi& ui, BackupView& view);

  // Milliseconds of a monotonic clock (the time left) and the wall clock
  // (the file names); tests may replace them.
  void SetClock(std::function<std::int64_t()> clock) { m_clock = std::move(clock); }
  void SetWallClock(std::function<std::time_t()> clock) { m_wallClock = std::move(clock); }

  // The Backup command. True when a run started; otherwise the reason was
  // shown (an empty folder ends it silently) and nothing is left running.
  bool Start(const BackupRequest& request);
  // Ends the run: what is whole stays, and the report says what that is.
  void Stop();
  // The engine's end of the data. True when it belonged to an export row
  // (a raw backup's end is reported by PlaybackControl).
  bool OnDataEnd(int channel);
  // The one-second timer: a run the engine ended without an end of the data
  // (another command stopped it) is reported as it ended.
  void OnTimer();
  // A trailer copied from the engine while a run goes on: moves the progress.
  void UpdateBackupProgress(const ChunkTrailer& trailer);
  // The run was reported (PlayerUi::BackupFinished): the engine is stopped,
  // the dialog's controls come back and the folder is offered.
  void OnBackupFinished();

  bool Running() const { return m_phase != Phase::Idle; }
  // The file (".sd") or the name prefix ("...-Cam.avi") of the last file written or being written.
  const std::string& CurrentTarget() const { return m_target; }

 private:
  enum class Phase { Idle, Raw, Export };
  struct ExportRow {
    EntryRef first;
    TimeSeconds start = 0, end = 0;  // local, with the offset and the hour byte
    TimeSeconds shift = 0;           // local - card time
  };

  bool StartRaw(const BackupRequest& request);
  bool StartExport(const BackupRequest& request);
  bool StartExportRow();
  void OnRowEnded(const RunResult& result);
  void ReleaseEngine();
  void FinishExport(RunResult result);
  void FailStart(RunKind kind, const std::string& why);
  void SetChannelSwitches(const std::array<bool, 4>& audio);
  std::string TargetName(const std::string& folder, const char* suffix) const;
  void ShowProgress(double fraction);
  std::string Tr(const char* english) const;

  PlayerSession& m_s;
  PlaybackControl& m_play;
  PlayerUi& m_ui;
  BackupView& m_view;
  std::function<std::int64_t()> m_clock;
  std::function<std::time_t()> m_wallClock;

  Phase m_phase = Phase::Idle;
  std::string m_folder;
  std::string m_target;
  std::array<bool, 4> m_audio{};
  std::uint32_t m_firstSeq = 0, m_lastSeq = 0;  // raw: the chunks being copied
  std::vector<ExportRow> m_rows;                // export: one per row, in order
  std::size_t m_row = 0;                        // export: the row being written
  std::int64_t m_startedMs = 0;
  int m_percent = 0;
};

// "HH:MM:SS" left of a copy that took `elapsedMs` for `fraction` of it;
// empty while too little is done to tell.
std::string BackupTimeLeft(double fraction, std::int64_t elapsedMs);
