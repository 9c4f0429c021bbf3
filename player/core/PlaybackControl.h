#pragma once
// The play commands of the main window and its one-second timer: the play
// state (paused, stopped, speed, volume, current recording), the road into
// the engine's play, the frame-step repeat, the position, speed and volume
// sliders and the end of a backup. No widgets: the window turns button
// presses and slider messages into these calls and shows Controls().
//
// GUI thread only. Nothing here sleeps: pauses the engine needs (a snapshot,
// a seek while paused) are deferred through PlayerUi::Defer.

#include <cstdint>
#include <functional>
#include <string>

#include "player/core/PlayRates.h"
#include "player/core/PlayerSession.h"
#include "player/core/PlayerUi.h"
#include "player/core/SliderKind.h"

// The sliders and the tooltip as the window shows them.
struct PlayControls {
  TimeSeconds positionMin = 0;  // engine seconds of the current recording
  TimeSeconds positionMax = 100;
  TimeSeconds position = 0;
  std::string positionTooltip;  // the play time, or the translated "Position"
  int speedThumb = kNormalSpeedIndex;
  int volumeSlider = kMaxVolumeIndex;  // the visible volume slider, 0..27
  int volumePercent = 100;             // the hidden percent slider
  bool volumeSilent = false;           // the volume last given to the engine silences it
  TimeSeconds markMin = 0, markMax = 1, markIn = 0, markOut = 0;
};

class PlaybackControl {
 public:
  PlaybackControl(PlayerSession& session, PlayerUi& ui);

  // Milliseconds of a monotonic clock; tests may replace it.
  void SetClock(std::function<std::int64_t()> clock) { m_clock = std::move(clock); }

  // Commands.
  void Play();
  void Pause();
  void Stop();
  void StopForExport();
  void CloseSource();
  void FrameStep(bool forward);
  void BackwardPlay();
  void NextFile();
  void PrevFile();
  void Replay();
  int SetSpeedIndex(int index);
  void Faster();
  void Slower();
  void VolumeUp();
  void VolumeDown();
  void SetVolumePercent(int percent);
  void OnVolumeSliderMoving(int position);
  void Mark(bool end);
  void Snapshot();

  // Opening for play: `entry` null is the source's first block.
  bool OpenSourceForPlay(const LoadedEntry* entry, int eventIndex);
  // Stops when the recording cannot be opened.
  bool OpenCurrentRecording(const LoadedEntry* entry);
  bool OpenRecording(int index);
  bool SelectRecording(int index, bool follow);
  // A list row no longer names its block: the list is read again and the user told.
  void RereadStaleList();

  // The password check on the session's card settings (or `block`): true
  // when nothing is asked or the entry matches; a refusal is shown once.
  bool CheckPlaybackPassword(const CardSettingsBlock* block = nullptr);

  // Engine news and the backup report.
  void OnDataEnd(int channel);
  // A channel's pictures are not shown; said once for each source.
  void OnPictureRefused(int channel);
  // Tells how the last backup or export ended (the engine's run result, or
  // `result` when the run never started) and clears the backup flags.
  void ReportBackupDone();
  void ReportBackupDone(const RunResult& result);
  // What the last report said.
  const RunResult& LastBackupReport() const { return m_lastReport; }

  // The one-second timer (id 1) and anything that steps it; frameButtonHeld:
  // a frame-step button is pressed.
  void OnTimer(int id, bool frameButtonHeld);
  // One tick (every 10 ms) of the frame-step repeat; false once neither
  // button is held, which ends the repeat.
  bool StepRepeatTick(bool backHeld, bool forwardHeld);
  void OnSliderPressed(int kind);
  void OnSliderMoving(int kind, std::int64_t value);
  void OnSliderReleased(int kind, std::int64_t value);
  // A click on the calendar or an hour (suspend) or on a minute (resume).
  void SuspendFollow(bool suspended) { m_followSuspended = suspended; }

  // State.
  const PlayControls& Controls() const { return m_controls; }
  bool Paused() const { return m_paused; }
  bool Stopped() const { return m_stopped; }
  // A play was started and not stopped since (it may have reached the end).
  bool Playing() const { return m_playing; }
  int SpeedIndex() const { return m_speedIndex; }
  int VolumeIndex() const { return m_volumeIndex; }
  bool SliderDragging() const { return m_sliderDragging; }
  bool StepRepeatRunning() const { return m_stepRepeat; }
  int StepRepeatInterval() const { return m_stepInterval; }
  std::int64_t SeekStamp() const { return m_seekStamp; }

 private:
  std::int64_t Now() const { return m_clock(); }
  // Where a play that re-opens the current recording starts.
  const LoadedEntry* StartEntry() const;
  void SetAllVolumes(int volume);
  void ResumeAfterSnapshot(bool wasPlaying, int speedIndex);
  void SetTooltipTime(TimeSeconds t);
  // Makes the recording that holds the play time current; the play time.
  TimeSeconds FollowPlayTime();
  void Changed() { m_ui.PlayControlsChanged(); }

  PlayerSession& m_s;
  PlayerUi& m_ui;
  std::function<std::int64_t()> m_clock;
  PlayControls m_controls;

  bool m_paused = false;
  bool m_stopped = false;
  bool m_playing = false;
  bool m_atEnd = false;  // the source of the play in force has read all its data
  int m_speedIndex = kNormalSpeedIndex;  // -1 while playing backward
  int m_volumeIndex = kMaxVolumeIndex;
  std::int64_t m_seekStamp = 0;  // ms of the last seek or selection; the timer holds off after it
  bool m_sliderDragging = false;

  bool m_stepRepeat = false;
  std::int64_t m_stepStamp = 0;
  int m_stepInterval = kStepRepeatFirstMs;

  RunResult m_lastReport;

  TimeSeconds m_lastFollowed = 0;
  bool m_followSuspended = false;
  bool m_followForced = false;
};

// How long the timer leaves the sliders alone after a seek or a selection.
inline constexpr int kSeekHoldOffMs = 300;
