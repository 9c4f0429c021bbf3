#pragma once
// What the player's logic asks of its windows: questions, messages, and the
// views that follow a change of state. The main window implements it; the
// logic never includes a widget. Every call comes on the GUI thread.
//
// Texts handed over are final: the logic has translated them already.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/storage/CardTime.h"
#include "player/core/CardPassword.h"

struct GpsFix {
  double latitude = 0;  // exactly 0: no fix
  double longitude = 0;
  double speedKmh = 0;
};

class PlayerUi {
 public:
  virtual ~PlayerUi() = default;

  // Questions and messages. AskYesNo defaults to No.
  virtual std::optional<Credentials> AskCardPassword() = 0;
  virtual void ShowMessage(const std::string& text) = 0;
  virtual bool AskYesNo(const std::string& text) = 0;
  // Runs `fn` on the GUI thread after `ms` milliseconds (never blocks).
  virtual void Defer(int ms, std::function<void()> fn) = 0;

  // Play views.
  virtual void ShowPlayViews() = 0;  // channel windows of the layout shown, refreshed
  virtual void StopPlayViews() = 0;  // channel windows docked back and hidden
  virtual void ClearGsensorSamples() = 0;
  virtual void ResetMapTrack() = 0;
  virtual void FollowPlaybackTime(TimeSeconds localTime) = 0;
  virtual void FetchTelemetry() = 0;       // the last trailer of the new position
  virtual void PlayControlsChanged() = 0;  // sliders and tooltip from the play model
  virtual bool ChannelWindowVisible(int channel) = 0;
  virtual GpsFix LastFix() = 0;
  virtual std::string SnapshotFolder() = 0;
  virtual void OpenFolder(const std::string& folder) = 0;
  virtual void NoteUserActivity() = 0;
  virtual void StartStepRepeat() = 0;  // the hold-to-repeat timer of the frame steps

  // The recordings dialog and the lists.
  virtual void RecordingsChanged() = 0;  // both lists rebuilt from the recording list
  virtual void SelectRecordingRow(int row) = 0;
  virtual void DrivesChanged() = 0;  // combos, radios and the backup path from the session
  virtual void SetRecordingsDialogVisible(bool visible) = 0;
  // 1 Backup, 0 Playback; asking for the mode the visible dialog has hides it.
  virtual void SetRecordingsDialogMode(int mode) = 0;
  virtual void SetRangePicker(bool end, TimeSeconds localTime) = 0;
  virtual void SyncRecordListSelection() = 0;
  virtual void SetBackupProgress(int percent) = 0;
  virtual void BackupFinished() = 0;  // the Backup button enabled again
  virtual void SetCaption(const std::string& text) = 0;
  virtual void TimelineChanged() = 0;  // calendar marks and timelines
  // The card settings' speed unit changed (a card's settings were read).
  virtual void SpeedUnitChanged() = 0;

  // The older recorder's player: true when it started (the viewer then closes).
  virtual bool LaunchOlderPlayer() = 0;
};
