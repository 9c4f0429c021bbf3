/*
 * Implements PlayerUi without windows, so that player logic can run and then be checked through
 * public fields. Calls that have a field here are counted or appended in order; the others do
 * nothing or return a fixed answer. No method resets a field, so a test that checks a single step
 * must compare with earlier values or clear the field first.
 */
#pragma once
// A stand-in for the player's windows that records what the logic asked.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "player/core/PlayerUi.h"

// The windows' side, recording what the logic asked of it.
struct RecordingUi : PlayerUi {
  std::vector<TimeSeconds> followed;
  int controlsChanged = 0;
  int stepRepeats = 0;
  int telemetry = 0;
  int recordingsChanged = 0;
  std::vector<std::string> messages;
  // Delay and callback of each Defer call. The callbacks are only stored: a test must invoke them
  // itself for the work to happen, while whatever they capture is still alive.
  std::vector<std::pair<int, std::function<void()>>> deferred;

  std::optional<Credentials> AskCardPassword() override { return std::nullopt; }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  // Each question is answered no, so a test of the yes branch needs an override.
  bool AskYesNo(const std::string&) override { return false; }
  void Defer(int ms, std::function<void()> fn) override { deferred.emplace_back(ms, std::move(fn)); }
  void ShowPlayViews() override {}
  void StopPlayViews() override {}
  void ClearGsensorSamples() override {}
  void ResetMapTrack() override {}
  void FollowPlaybackTime(TimeSeconds t) override { followed.push_back(t); }
  void FetchTelemetry() override { ++telemetry; }
  void PlayControlsChanged() override { ++controlsChanged; }
  bool ChannelWindowVisible(int) override { return true; }
  GpsFix LastFix() override { return {}; }
  std::string SnapshotFolder() override { return {}; }
  void OpenFolder(const std::string&) override {}
  void NoteUserActivity() override {}
  void StartStepRepeat() override { ++stepRepeats; }
  void RecordingsChanged() override { ++recordingsChanged; }
  void SelectRecordingRow(int) override {}
  void DrivesChanged() override {}
  void SetRecordingsDialogVisible(bool) override {}
  void SetRecordingsDialogMode(int) override {}
  void SetRangePicker(bool, TimeSeconds) override {}
  void SyncRecordListSelection() override {}
  void SetBackupProgress(int) override {}
  void BackupFinished() override {}
  void SetCaption(const std::string&) override {}
  void TimelineChanged() override {}
  void SpeedUnitChanged() override {}
  bool LaunchOlderPlayer() override { return false; }
};
