/*
 * Carries out the play commands: it drives the engine, keeps the state the controls show in
 * m_controls and tells the window through m_ui. Every open goes through OpenSourceForPlay, which
 * asks for the password first, and Stop brings all play flags back to rest. While playing, OnTimer
 * reads the engine's time and FollowPlayTime moves the selected recording and the slider range
 * along with it. Times are kept in the engine's base; m_s.timeOffset is added only for what the
 * user sees. m_paused, m_stopped and m_atEnd together decide whether Play resumes or opens anew.
 */
#include "player/core/PlaybackControl.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "player/core/AppConfig.h"
#include "player/core/TimeText.h"

namespace {

std::string Tr(const char* english) { return g_appConfig.Translate(english); }

// A steady clock, so that setting the system time can neither stretch nor cut the seek hold-off
// and the step intervals.
std::int64_t SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

CardAccounts AccountsOf(const CardSettingsBlock& b) {
  // A sector that failed its checks has its magic cleared: nothing in it counts.
  return b.magic == kCardSettingsMagic ? CardAccountsOf(b) : CardAccounts{};
}

// The letter carries the sign, so the number is printed without one: -33.865 with 'S' gives
// 33.865000 S, padded on the left to the width in the format.
std::string Caption(const char* format, double value, char hemisphere) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, std::fabs(value), hemisphere);
  return buf;
}

}  // namespace

PlaybackControl::PlaybackControl(PlayerSession& session, PlayerUi& ui) : m_s(session), m_ui(ui), m_clock(SteadyMs) {
  m_controls.positionTooltip = Tr("Position");
}

// ---- Opening for play ----

bool PlaybackControl::CheckPlaybackPassword(const CardSettingsBlock* block) {
  const PasswordCheck result =
      CheckCardPassword(AccountsOf(block ? *block : m_s.cardSettings), [this] { return m_ui.AskCardPassword(); });
  if (result == PasswordCheck::Refused) m_ui.ShowMessage(Tr(kPasswordRefusedText));
  return Passed(result);
}

// A null entry means the start of the source. The password is asked for until it has been passed
// once; after that m_s.passwordPassed lets later opens through without a question.
bool PlaybackControl::OpenSourceForPlay(const LoadedEntry* entry, int eventIndex) {
  if (!entry) entry = EngReadIndex(m_s.ctrl);
  m_ui.ClearGsensorSamples();
  m_ui.SetBackupProgress(0);
  m_ui.ResetMapTrack();
  if (!m_s.passwordPassed) {
    if (!CheckPlaybackPassword()) return false;
    m_s.passwordPassed = true;
  }
  EngSetTimeOffset(m_s.ctrl, m_s.timeOffset);
  if (!EngPlay(m_s.ctrl, entry, eventIndex)) {
    // A recording with no readable data (a file cut short) is refused with its reason.
    if (entry && entry->missing) m_ui.ShowMessage(EngGetLastError(m_s.ctrl));
    return false;
  }
  m_playing = true;
  m_ui.ShowPlayViews();
  return true;
}

bool PlaybackControl::OpenCurrentRecording(const LoadedEntry* entry) {
  SelectRecording(m_s.currentRecording, true);
  const bool ok = OpenSourceForPlay(entry, 0);
  if (!ok) Stop();
  return ok;
}

// Play is stopped before the index is checked, so a bad index also ends what was playing. The new
// recording is selected only after the engine has accepted it; a refused one leaves the selection
// as it was.
bool PlaybackControl::OpenRecording(int index) {
  Stop();
  const auto& spans = m_s.recordings.Spans();
  if (index < 0 || index >= int(spans.size())) return false;
  const RecordingSpan& span = spans[std::size_t(index)];
  const LoadedEntry* first = ResolveEntry(m_s.Walker(), span.first);
  if (!first) {
    RereadStaleList();
    return false;
  }
  if (!OpenSourceForPlay(first, span.eventIndex)) {
    Stop();
    return false;
  }
  SelectRecording(index, true);
  return true;
}

// The engine's index is no longer the one the list was built from: list
// what is there now rather than play or copy other data.
void PlaybackControl::RereadStaleList() {
  m_s.recordings.Build(m_s.Walker(), m_s.timeOffset, m_s.backupFilePath, true);
  m_s.currentRecording = -1;
  m_ui.RecordingsChanged();
  m_ui.ShowMessage(Tr("The recording list was out of date and has been read again."));
}

bool PlaybackControl::SelectRecording(int index, bool follow) {
  const auto& spans = m_s.recordings.Spans();
  // An index outside the list, -1 included, is still stored and means that no recording is
  // selected; the slider range stays as it is.
  if (index < 0 || index >= int(spans.size())) {
    m_s.currentRecording = index;
    return false;
  }
  if (index == m_s.currentRecording) return false;
  const RecordingSpan& span = spans[std::size_t(index)];
  m_controls.positionMin = m_controls.markMin = span.start;
  m_controls.positionMax = m_controls.markMax = span.end;
  // OnTimer skips its ticks for kSeekHoldOffMs from here, so a play time from before the change
  // cannot move the slider or the selection back.
  m_seekStamp = Now();
  if (follow) m_ui.FollowPlaybackTime(span.start + m_s.timeOffset);
  m_ui.SelectRecordingRow(index);
  m_s.currentRecording = index;
  m_ui.ClearGsensorSamples();
  Changed();
  return true;
}

// ---- Play commands ----

void PlaybackControl::Play() {
  EngSetSpeed(m_s.ctrl, 1.0);
  SetSpeedIndex(kNormalSpeedIndex);
  // Paused but not stopped: the source is still open, so play resumes in place instead of opening
  // again from the start.
  if (m_paused && !m_stopped) {
    Pause();
    return;
  }
  // At the end of its data the engine still plays, and an open would be
  // none: the recording is played again from its start.
  if (m_atEnd) Stop();
  // Both flags are set after a frame step on a stopped player. Once the open has succeeded,
  // m_stopped is cleared and Play is called again; this time it takes the resume branch above,
  // which clears m_paused, so the recursion is one level deep.
  const bool wasPausedAndStopped = m_paused && m_stopped;
  if (OpenCurrentRecording(StartEntry()) && !m_s.recordings.Spans().empty()) {
    SelectRecording(m_s.currentRecording, true);
    if (wasPausedAndStopped) {
      m_stopped = false;
      Play();
    }
  }
  m_stopped = false;
  m_ui.NoteUserActivity();
}

const LoadedEntry* PlaybackControl::StartEntry() const {
  if (const LoadedEntry* e = EngGetStartEntry(m_s.ctrl)) return e;
  // A stopped engine forgets where its play started: the current recording
  // is opened again from its first block, not the source from its first.
  const auto& spans = m_s.recordings.Spans();
  const int current = m_s.currentRecording;
  // With no recording selected the result is null, and OpenSourceForPlay then takes the entry from
  // EngReadIndex.
  if (current < 0 || current >= int(spans.size())) return nullptr;
  return ResolveEntry(m_s.Walker(), spans[std::size_t(current)].first);
}

// A toggle, not a setter: callers that want a certain state must test m_paused first. Resuming
// moves the speed thumb to normal but changes neither m_speedIndex nor the engine's rate.
void PlaybackControl::Pause() {
  m_paused = !m_paused;
  EngPause(m_s.ctrl, m_paused);
  if (!m_paused) m_controls.speedThumb = kNormalSpeedIndex;
  Changed();
}

void PlaybackControl::FrameStep(bool forward) {
  EngSetSpeed(m_s.ctrl, forward ? kStepForwardRate : kStepBackRate);
  // The player counts as paused although the engine is set running at a step rate. The next Play
  // or Pause therefore resumes normally, and Play puts the rate back to 1.0 before it does.
  m_paused = true;
  EngPause(m_s.ctrl, false);
}

void PlaybackControl::BackwardPlay() {
  m_paused = false;
  EngPause(m_s.ctrl, false);
  // -1 is no index into kPlayRates; it marks backward play, and ResumeAfterSnapshot looks for it.
  // The thumb stands at normal meanwhile, and since Faster and Slower count from the thumb, Faster
  // goes from here to index 7, rate 2.0.
  m_speedIndex = -1;
  EngSetSpeed(m_s.ctrl, kBackwardRate);
  m_controls.speedThumb = kNormalSpeedIndex;
  Changed();
}

void PlaybackControl::NextFile() {
  // Play may have run on into another recording since the last tick, so the selection is brought
  // up to date before its neighbour is chosen. At the last recording the command does nothing.
  FollowPlayTime();
  const int count = int(m_s.recordings.Spans().size());
  if (m_s.currentRecording == -1) {
    Stop();
    Play();
  } else if (m_s.currentRecording + 1 < count) {
    OpenRecording(m_s.currentRecording + 1);
  }
}

void PlaybackControl::PrevFile() {
  FollowPlayTime();
  if (m_s.currentRecording == -1) {
    Stop();
    Play();
  } else if (m_s.currentRecording - 1 >= 0) {
    OpenRecording(m_s.currentRecording - 1);
  }
}

void PlaybackControl::Replay() {
  m_sliderDragging = false;
  // Resumed first, because opening does not clear m_paused and the replay would otherwise start
  // with the pause still set.
  if (m_paused) Pause();
  if (OpenCurrentRecording(StartEntry())) EngSeek(m_s.ctrl, m_controls.positionMin);
}

// Leaves m_s.currentRecording alone, so that a later Play can open the same recording again
// through StartEntry.
void PlaybackControl::Stop() {
  m_stopped = true;
  m_playing = false;
  m_atEnd = false;
  m_paused = false;
  EngStop(m_s.ctrl);
  SetSpeedIndex(kNormalSpeedIndex);
  m_controls.positionTooltip = Tr("Position");
  m_ui.StopPlayViews();
  Changed();
}

void PlaybackControl::StopForExport() { Stop(); }

void PlaybackControl::CloseSource() {
  Stop();
  EngOpenSource(m_s.ctrl, "");
  m_s.backupFilePath.clear();
  m_s.cardDisk = -1;
  m_s.cardRootPath.clear();
  m_s.recordings.Clear();
  // The list and the selection are both cleared before the window is told, so whatever it reads in
  // answer is already the empty state.
  m_s.currentRecording = -1;
  m_ui.RecordingsChanged();
  m_ui.TimelineChanged();
  m_s.removableText.clear();
  m_s.localText.clear();
  m_ui.DrivesChanged();
  m_ui.SetCaption("");
}

// ---- Speed and volume ----

int PlaybackControl::SetSpeedIndex(int index) {
  // Clamped before it is used as an array index: -3 gives 0, rate 0.03125, and 20 gives 12, rate
  // 32.
  m_speedIndex = ClampSpeedIndex(index);
  m_controls.speedThumb = m_speedIndex;
  EngSetSpeed(m_s.ctrl, kPlayRates[std::size_t(m_speedIndex)]);
  Changed();
  return m_speedIndex;
}

void PlaybackControl::Faster() {
  if (m_controls.speedThumb < kMaxSpeedIndex) SetSpeedIndex(m_controls.speedThumb + 1);
}

void PlaybackControl::Slower() {
  if (m_controls.speedThumb > 0) SetSpeedIndex(m_controls.speedThumb - 1);
}

void PlaybackControl::SetAllVolumes(int volume) {
  // All eight channels are set, whatever the layout shows.
  for (int c = 0; c < 8; ++c) EngSetVolume(m_s.ctrl, volume, c);
  m_controls.volumeSilent = volume <= kMutedVolume;
}

void PlaybackControl::VolumeUp() {
  if (m_volumeIndex < kMaxVolumeIndex) ++m_volumeIndex;
  // The scale reaches silence well above index 0: 27 gives 0, 11 gives -2560, and 10 gives -2720,
  // which SetAllVolumes reports as silent.
  SetAllVolumes(VolumeOfIndex(m_volumeIndex));
  m_controls.volumeSlider = m_volumeIndex;
  Changed();
}

void PlaybackControl::VolumeDown() {
  if (m_volumeIndex > 0) --m_volumeIndex;
  SetAllVolumes(VolumeOfIndex(m_volumeIndex));
  m_controls.volumeSlider = m_volumeIndex;
  Changed();
}

void PlaybackControl::SetVolumePercent(int percent) {
  if (percent <= 0) {
    percent = 0;
    m_controls.volumePercent = 0;
  } else if (percent >= 100) {
    percent = 100;
    m_controls.volumePercent = 100;
  }
  SetAllVolumes(VolumeOfPercent(percent));
  Changed();
}

void PlaybackControl::OnVolumeSliderMoving(int position) {
  m_volumeIndex = position < 0 ? 0 : position > kMaxVolumeIndex ? kMaxVolumeIndex : position;
  m_controls.volumeSlider = m_volumeIndex;
  // Four percent a step: 10 gives 40 percent or -1500, 25 already gives full volume, and 27 makes
  // 108, which is cut to 100. Only step 0 is silent here, unlike the buttons' scale.
  SetVolumePercent(m_volumeIndex * 4);
}

// ---- Marks and snapshots ----

void PlaybackControl::Mark(bool end) {
  const TimeSeconds t = EngGetPlayTime(m_s.ctrl, 0);
  // The picker shows local time and gets the offset; the mark itself stays in the engine's base,
  // like the slider's range.
  m_ui.SetRangePicker(end, t + m_s.timeOffset);
  m_ui.SyncRecordListSelection();
  (end ? m_controls.markOut : m_controls.markIn) = t;
  Changed();
}

void PlaybackControl::Snapshot() {
  // Read before pausing and captured by value, so the deferred step restores the state at the
  // click even if the members change meanwhile. The step also captures this, so the object must
  // still exist when it runs.
  const bool playing = !m_paused;
  const int speed = m_speedIndex;
  // Pausing alone holds the pictures; a change of speed would be drawn
  // into them as the overlay's speed label.
  if (playing) Pause();
  // Give the engine time to hold its current pictures; the GUI goes on meanwhile.
  m_ui.Defer(93, [this, playing, speed] {
    if (!m_ui.ChannelWindowVisible(0)) {
      // Without a visible first channel window nothing is saved, but play must still go on as
      // before.
      ResumeAfterSnapshot(playing, speed);
      return;
    }
    const std::string folder = m_ui.SnapshotFolder() + "/";
    const GpsFix fix = m_ui.LastFix();
    char stamp[64];
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "img-%Y-%m-%d-%H-%M-%S_Ch", &tm);
    const std::string prefix = folder + stamp;
    int saved = 0;
    // A latitude of 0 stands for no position, as after a track reset, and the pictures are then
    // saved without captions.
    if (fix.latitude == 0) {
      saved = EngSnapshot(m_s.ctrl, 0, 0, 255, prefix);
    } else {
      char speedText[32];
      std::snprintf(speedText, sizeof speedText, "%6.1f Km/h", fix.speedKmh);
      saved = EngSnapshotWithCaptions(m_s.ctrl, 0, 0, 255, prefix,
                                      Caption("%12f %c", fix.latitude, fix.latitude >= 0 ? 'N' : 'S'),
                                      Caption("%12f %c", fix.longitude, fix.longitude >= 0 ? 'E' : 'W'), speedText);
    }
    // Play goes on before the message or the folder is opened, whatever the result of the saving.
    ResumeAfterSnapshot(playing, speed);
    if (!saved) {
      m_ui.ShowMessage(Tr("Cannot save the snapshots in") + " " + folder);
      return;
    }
    m_ui.OpenFolder(folder);
  });
}

void PlaybackControl::ResumeAfterSnapshot(bool wasPlaying, int speedIndex) {
  if (!wasPlaying) return;
  Pause();
  // Restored after Pause, which has put the thumb on normal. Backward play needs its own call,
  // since SetSpeedIndex would clamp -1 to 0, the slowest forward rate.
  if (speedIndex == -1)
    BackwardPlay();
  else
    SetSpeedIndex(speedIndex);
}

// ---- Engine news ----

void PlaybackControl::OnDataEnd(int channel) {
  // Only -1 stands for the end of the whole data; the end of a single channel is ignored. While a
  // backup report is due, the end belongs to the copy. Otherwise it is noted only during play, so
  // news arriving after Stop cannot mark an end.
  if (channel != -1) return;
  if (m_s.backupReport) ReportBackupDone();
  else if (m_playing) m_atEnd = true;
}

void PlaybackControl::OnPictureRefused(int channel) {
  // One message is enough: the flag keeps further refused pictures, of whichever channel, from
  // each raising another.
  if (m_s.pictureRefusalShown) return;
  m_s.pictureRefusalShown = true;
  m_ui.ShowMessage("The pictures of channel " + std::to_string(channel + 1) +
                   " are not shown: their size is larger than the recorder records, or there is no memory left "
                   "for them");
}

// The end of the data says only that the copy is over; the run's result
// says whether everything was written.
void PlaybackControl::ReportBackupDone() { ReportBackupDone(EngGetRunResult(m_s.ctrl)); }

void PlaybackControl::ReportBackupDone(const RunResult& result) {
  const std::string source = !m_s.cardRootPath.empty() ? m_s.cardRootPath : EngGetSourcePath(m_s.ctrl);
  m_ui.SetBackupProgress(100);
  m_lastReport = result;
  std::string text = Tr("Backup") + " \"" + source + "\" to \"" + m_s.backupFolder + "\" ";
  const char* outcome = result.state == RunState::Completed ? "Completed!"
                        : result.state == RunState::Stopped  ? "Stopped!"
                                                             : "Failed!";
  text += Tr(outcome);
  if (!result.message.empty()) text += "\n" + result.message;
  // Cleared before the message, so that a timer tick arriving while it is shown follows the play
  // time again and another end of data is not reported as a second backup.
  m_s.backupBusy = false;
  m_s.backupReport = false;
  m_ui.ShowMessage(text);
  m_ui.SetBackupProgress(0);
  m_ui.BackupFinished();
}

// ---- Timer and sliders ----

void PlaybackControl::SetTooltipTime(TimeSeconds t) {
  m_controls.positionTooltip = FormatCardDateTime(t + m_s.timeOffset);
}

void PlaybackControl::OnTimer(int id, bool frameButtonHeld) {
  const std::int64_t now = Now();
  // Selecting a recording stamps the present, which holds ticks off for one kSeekHoldOffMs. A
  // released slider stamps a time that much ahead, which makes it two. Once it has passed, the
  // stamp is zeroed and no longer counts.
  if (now < m_seekStamp + kSeekHoldOffMs) return;
  m_seekStamp = 0;
  // Checked for each timer id, ahead of the filter below. The clock for the first repeat starts
  // here, and StepRepeatTick takes over from then on.
  if (frameButtonHeld && !m_stepRepeat) {
    m_stepRepeat = true;
    m_stepStamp = now;
    m_stepInterval = kStepRepeatFirstMs;
    m_ui.StartStepRepeat();
  }
  // During a drag the slider belongs to the user; a tick would pull it back to the play time.
  if (id != 1 || m_sliderDragging) return;
  EngTimerTick(m_s.ctrl, 1);
  // The engine still gets its tick during a backup, but its time is not shown as a play position.
  if (m_s.backupBusy) return;
  const TimeSeconds t = FollowPlayTime();
  if (m_s.currentRecording == -1) return;
  m_controls.position = t;
  SetTooltipTime(t);
  const TimeSeconds local = t + m_s.timeOffset;
  // Rounds down for negative times too: -1 belongs to minute -1 and -61 to minute -2. Plain
  // division would put -1 into minute 0 along with +1 and miss a change.
  auto minute = [](TimeSeconds s) { return s >= 0 ? s / 60 : (s - 59) / 60; };
  // The timeline is moved once a minute, not on every tick. A suspended follow stays off until
  // something forces it, and that one forced move ends the suspension as well.
  if (m_followForced || (!m_followSuspended && minute(local) != minute(m_lastFollowed))) {
    m_ui.FollowPlaybackTime(local);
    m_followForced = m_followSuspended = false;
    m_lastFollowed = local;
  }
  Changed();
}

// The current recording is the one playing now: play runs on from one
// recording into the next, and a play opened from the source's first block
// has none selected. The slider's range is always that recording's; a time
// in no recording stretches it.
TimeSeconds PlaybackControl::FollowPlayTime() {
  const TimeSeconds t = EngGetPlayTime(m_s.ctrl, 0);
  // Stopped with nothing selected: the time is only reported, and no recording is picked for it.
  if (m_s.currentRecording == -1 && !m_playing) return t;
  const int at = m_s.recordings.SpanAt(t, m_s.currentRecording);
  if (at == -1) {
    // With the range ending at 500 and play at 507, the end moves to 507, so the position stays on
    // the slider. The start is never moved this way.
    if (m_s.currentRecording != -1 && m_controls.positionMax < t) m_controls.positionMax = t;
  } else if (at != m_s.currentRecording) {
    SelectRecording(at, true);
  } else {
    const RecordingSpan& span = m_s.recordings.Spans()[std::size_t(at)];
    // Set again on each call, which also takes back an earlier stretch of the range.
    m_controls.positionMin = m_controls.markMin = span.start;
    m_controls.positionMax = m_controls.markMax = span.end;
  }
  return t;
}

// Returns true while the repeat should go on; letting go of both buttons ends it.
bool PlaybackControl::StepRepeatTick(bool backHeld, bool forwardHeld) {
  if (!m_stepRepeat) return false;
  if (!backHeld && !forwardHeld) {
    m_stepRepeat = false;
    return false;
  }
  const std::int64_t now = Now();
  if (now - m_stepStamp > m_stepInterval) {
    if (backHeld) FrameStep(false);
    if (forwardHeld) FrameStep(true);
    m_ui.NoteUserActivity();
    m_stepStamp = now;
    // The wait shrinks with each step: 1200, 960, 768 ms and so on, until it is no longer above
    // 60.
    m_stepInterval = NextStepInterval(m_stepInterval);
  }
  return true;
}

void PlaybackControl::OnSliderPressed(int kind) {
  m_sliderDragging = true;
  if (kind == kSliderMarkBar) m_ui.SyncRecordListSelection();
}

void PlaybackControl::OnSliderMoving(int kind, std::int64_t value) {
  switch (kind) {
    case kSliderPosition:
      if (m_s.currentRecording != -1) {
        // Dragging changes only the tooltip; the seek waits for the release, so the engine is not
        // sent to each place passed on the way.
        SetTooltipTime(value);
        Changed();
      }
      break;
    case kSliderVolume:
      // One decibel a step, counted downwards: 5 gives -500 and 27 gives -2700, which is silent.
      SetAllVolumes(VolumeOfSkinSlider(int(value)));
      m_controls.volumeSlider = m_volumeIndex;
      Changed();
      break;
    case kSliderVolumePercent: SetVolumePercent(int(value)); break;
    default: break;
  }
}

void PlaybackControl::OnSliderReleased(int kind, std::int64_t value) {
  // Any released slider makes the next followed tick move the timeline, even within the same
  // minute or while following is suspended.
  m_followForced = true;
  switch (kind) {
    case kSliderPosition: {
      // Kept within the recording's range, so the seek cannot leave the selected recording.
      const TimeSeconds t = std::min(std::max<TimeSeconds>(value, m_controls.positionMin), m_controls.positionMax);
      m_controls.position = t;
      const bool wasPaused = m_paused;
      // The pause is lifted for the seek and set again below; wasPaused remembers it, since Pause
      // changes m_paused. If the open fails, Stop has already run and neither the seek nor the new
      // pause follows.
      if (m_paused) Pause();
      if (OpenCurrentRecording(StartEntry())) {
        m_seekStamp = Now() + kSeekHoldOffMs;
        m_ui.ResetMapTrack();
        EngSeek(m_s.ctrl, t);
        // After a seek the old end no longer holds; left set, it would make the next Play stop and
        // start from the beginning.
        m_atEnd = false;
        // Let the engine reach the new place before it holds again.
        if (wasPaused)
          m_ui.Defer(10, [this] {
            // The state may have changed during the wait, and a blind toggle would then resume
            // play.
            if (!m_paused) Pause();
          });
      }
      m_ui.FetchTelemetry();
      break;
    }
    case kSliderSpeed: SetSpeedIndex(int(value)); break;
    case kSliderVolume:
    case kSliderVolumePercent:
      OnSliderMoving(kind, value);  // as when moving
      break;
    default: break;
  }
  // Cleared only after the seek or the new setting is done, so ticks are kept off the slider until
  // then.
  m_sliderDragging = false;
  Changed();
  m_ui.NoteUserActivity();
}
