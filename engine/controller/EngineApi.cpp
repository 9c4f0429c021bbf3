/*
 * Turns the player's flat calls into calls on one CNlpCtrl, checking for a null controller first
 * so that such a call yields a neutral result. Most functions forward to the controller, its
 * source or its Osd object. The channel switches, the time offset and the play time instead go
 * straight to the controller's members by store and load. Play, backup and export each start a run
 * on the controller, EngStop ends it, and EngGetRunResult reads the outcome.
 */
#include "engine/controller/EngineApi.h"

#include <new>

#include "engine/controller/NlpCtrl.h"
#include "engine/decode/CodecCtx.h"

namespace {
bool ValidChannel(int channel) { return channel >= 0 && channel < kChannelCount; }
// Joins the null and range checks in one pointer, so each setter below needs a single test and an
// invalid call changes nothing.
ChannelSwitches* Switches(CNlpCtrl* ctrl, int channel) {
  return ctrl && ValidChannel(channel) ? &ctrl->m_switches[std::size_t(channel)] : nullptr;
}
}  // namespace

CNlpCtrl* EngCreate() {
  // The codecs are set up before the controller is constructed.
  InitCodecs();
  // Running out of memory for the object gives null instead of an exception, and the other
  // functions accept that null.
  return new (std::nothrow) CNlpCtrl();
}

void EngDestroy(CNlpCtrl* ctrl) {
  if (!ctrl) return;
  // Stop has to come before the delete, so that a run is ended while the controller still exists.
  ctrl->Stop();
  delete ctrl;
}

void EngSetNotifyWindow(CNlpCtrl* ctrl, EngineMessageTarget* target, int index) {
  // Any index but 0 is ignored and leaves the current target in place.
  if (ctrl && index == 0) ctrl->SetMessageTarget(target);
}

void EngSetChannelWindow(CNlpCtrl* ctrl, CPictureSurface* surface, int channel) {
  if (ctrl && ValidChannel(channel)) ctrl->SetChannelSurface(channel, surface);
}

void EngSetChannelVideo(CNlpCtrl* ctrl, bool on, int channel) {
  if (ChannelSwitches* s = Switches(ctrl, channel)) s->videoOn.store(on);
}

void EngSetChannelAudio(CNlpCtrl* ctrl, bool on, int channel) {
  if (ChannelSwitches* s = Switches(ctrl, channel)) s->audioOn.store(on);
}

void EngSetChannelDxva2(CNlpCtrl* ctrl, bool on, int channel) {
  if (ChannelSwitches* s = Switches(ctrl, channel)) s->dxva2.store(on);
}

void EngSetChannelCrop(CNlpCtrl* ctrl, int channel, int left, int top, int right, int bottom) {
  if (ctrl && ValidChannel(channel)) ctrl->SetCrop(channel, CropRect{left, top, right, bottom});
}

void EngSetObdUnits(CNlpCtrl* ctrl, int speedUnit, int temperatureUnit) {
  if (ctrl) ctrl->Osd().SetObdUnits(speedUnit, temperatureUnit);
}

bool EngSetObdOsdFont(CNlpCtrl* ctrl, int x, int y, std::uint32_t colour, int height, const std::string& face) {
  if (!ctrl) return false;
  // The result only tells that there was a controller to take the settings; it does not show
  // whether the face was found.
  ctrl->Osd().SetObdFont(x, y, colour, height, face);
  return true;
}

void EngSetInfoOsd(CNlpCtrl* ctrl, bool on, std::uint32_t colour) {
  if (ctrl) ctrl->Osd().SetInfo(on, colour);
}

void EngSetTimeOffset(CNlpCtrl* ctrl, TimeSeconds seconds) {
  if (ctrl) ctrl->m_timeOffset.store(seconds);
}

SourceType EngOpenSource(CNlpCtrl* ctrl, const std::string& path) {
  return ctrl ? ctrl->OpenSource(path) : kSourceNone;
}

const LoadedEntry* EngReadIndex(CNlpCtrl* ctrl) { return ctrl ? ctrl->ReadIndex() : nullptr; }

const LoadedEntry* EngNextEntry(CNlpCtrl* ctrl, const LoadedEntry* entry) {
  // Null in gives null out, so a walk can feed each result back in until it gets null.
  return ctrl && entry ? ctrl->Source().NextEntry(entry) : nullptr;
}

int EngGetEntryCount(CNlpCtrl* ctrl) { return ctrl ? ctrl->Source().EntryCount() : 0; }

void EngResetEntryCount(CNlpCtrl* ctrl) {
  if (ctrl) ctrl->Source().ResetEntryCount();
}

void EngClearPaths(CNlpCtrl* ctrl) {
  if (ctrl) ctrl->ClearPaths();
}

void EngAddPath(CNlpCtrl* ctrl, const std::string& path) {
  if (ctrl) ctrl->AddPath(path);
}

std::string EngGetSourcePath(CNlpCtrl* ctrl) { return ctrl ? ctrl->Description().path : std::string(); }

std::string EngGetLastError(CNlpCtrl* ctrl) { return ctrl ? ctrl->LastError() : std::string(); }

std::string EngGetIndexNote(CNlpCtrl* ctrl) { return ctrl ? ctrl->Source().IndexNote() : std::string(); }

bool EngPlay(CNlpCtrl* ctrl, const LoadedEntry* start, int eventIndex) {
  // False covers both a missing controller and a start that the controller refused.
  return ctrl && ctrl->StartPlay(start, eventIndex);
}

bool EngBackup(CNlpCtrl* ctrl, const std::string& sdPath, const LoadedEntry* const* entries, int count) {
  return ctrl && ctrl->StartBackup(sdPath, entries, count);
}

bool EngExport(CNlpCtrl* ctrl, const std::string& targetPath, const LoadedEntry* start, int eventIndex,
               TimeSeconds startTime, TimeSeconds endTime) {
  return ctrl && ctrl->StartExport(targetPath, start, eventIndex, startTime, endTime);
}

void EngSetChannelExportAudio(CNlpCtrl* ctrl, int channel, bool, bool audio) {
  if (ChannelSwitches* s = Switches(ctrl, channel)) s->exportAudio.store(audio);
}

void EngSetSingleChannelExport(CNlpCtrl*, bool) {}

CNlpCtrl* EngStop(CNlpCtrl* ctrl) {
  // The controller survives this call: the same pointer comes back, can be used for another run,
  // and still has to go to EngDestroy.
  if (ctrl) ctrl->Stop();
  return ctrl;
}

const LoadedEntry* EngGetStartEntry(CNlpCtrl* ctrl) { return ctrl ? ctrl->Source().StartEntry() : nullptr; }

// Without a controller the caller gets a default-constructed result, not an error.
RunResult EngGetRunResult(CNlpCtrl* ctrl) { return ctrl ? ctrl->LastRunResult() : RunResult{}; }

void EngSetSpeed(CNlpCtrl* ctrl, double speed) {
  if (ctrl) ctrl->SetSpeed(speed);
}

void EngPause(CNlpCtrl* ctrl, bool paused) {
  if (ctrl) ctrl->Pause(paused);
}

void EngSeek(CNlpCtrl* ctrl, TimeSeconds time) {
  if (ctrl) ctrl->Seek(time);
}

void EngSetVolume(CNlpCtrl* ctrl, int volume, int channel) {
  // The controller takes the channel first, the reverse of this function. Both are ints, so the
  // compiler would not notice a swap.
  if (ctrl) ctrl->SetVolume(channel, volume);
}

void EngTimerTick(CNlpCtrl* ctrl, int seconds) {
  if (ctrl) ctrl->TickStatistics(seconds);
}

TimeSeconds EngGetPlayTime(CNlpCtrl* ctrl, int channel) {
  if (!ctrl || !ValidChannel(channel)) return 0;
  // Loaded once into a local, so the test and the returned value agree even if the target changes
  // in between.
  const CardSeconds seek = ctrl->m_seekTarget.load();
  // A target of 0 stands for no pending seek. With a target of 5,000 every valid channel reports
  // 5,000, whatever its last picture; once it is 0 again, each reports its own picture time.
  return (seek.Count() != 0 ? seek : ctrl->m_counters[std::size_t(channel)].pictureTime.load()).Count();
}

void EngRedrawAll(CNlpCtrl* ctrl) {
  if (ctrl) ctrl->RedrawAll();
}

int EngGetVideoWidth(CNlpCtrl* ctrl, int channel) {
  // An invalid channel gives width 0, so callers should be ready for 0 before dividing by it.
  return ctrl && ValidChannel(channel) ? ctrl->ChannelPictureSize(channel).width() : 0;
}

int EngGetVideoHeight(CNlpCtrl* ctrl, int channel) {
  return ctrl && ValidChannel(channel) ? ctrl->ChannelPictureSize(channel).height() : 0;
}

bool EngIsChannelBlank(CNlpCtrl* ctrl, int channel) {
  // The test is turned round compared with its neighbours: a null controller or an invalid channel
  // counts as blank, so the caller treats it as having nothing to show.
  return !ctrl || !ValidChannel(channel) || ctrl->IsChannelBlank(channel);
}

bool EngGetLastTrailer(CNlpCtrl* ctrl, ChunkTrailer* out) {
  // `out` is checked before the source is asked, and a null controller leaves it untouched.
  return ctrl && out && ctrl->Source().GetLastTrailer(out);
}

int EngSnapshot(CNlpCtrl* ctrl, int jpeg, int /*spare*/, std::uint32_t colour, const std::string& prefix) {
  if (!ctrl) return 0;
  // The caption fields keep their defaults here; only the variant below fills them in.
  SnapshotRequest request;
  request.jpeg = jpeg != 0;
  request.colour = colour;
  request.prefix = prefix;
  return ctrl->RequestSnapshots(request);
}

int EngSnapshotWithCaptions(CNlpCtrl* ctrl, int jpeg, int /*spare*/, std::uint32_t colour, const std::string& prefix,
                            const std::string& text1, const std::string& text2, const std::string& text3) {
  if (!ctrl) return 0;
  SnapshotRequest request;
  request.jpeg = jpeg != 0;
  request.colour = colour;
  request.prefix = prefix;
  // Captions are switched on even when all three texts are empty; the flag, not the texts, tells
  // this request from a plain snapshot.
  request.captions = true;
  request.texts[0] = text1;
  request.texts[1] = text2;
  request.texts[2] = text3;
  return ctrl->RequestSnapshots(request);
}

bool EngProbeCard(CNlpCtrl* ctrl, int drive) { return ctrl && ctrl->ProbeCard(drive); }
