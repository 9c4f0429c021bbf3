/*
 * Answers the engine's flat interface from one shared g_state: calls of interest raise counters or
 * store their arguments, queries return what a test put there, and the rest do nothing or give an
 * empty result. Tests reach the state through FakeEngine and must call ResetFakeEngine between
 * cases, or counts and seeks carry over.
 */
#include "tests/player/FakeEngine.h"

#include "engine/controller/EngineApi.h"

// Works per function: a strong definition elsewhere replaces just the one of that name, where two
// strong ones would fail to link.
#define FAKE __attribute__((weak))

namespace {
FakeEngineState g_state;
// Any non-null address serves as the controller handle.
char g_controller;
// One char lies behind this pointer, so it may be compared and passed around, but code that reads
// controller members, as EngineProbe does, must not get it.
CNlpCtrl* Handle() { return reinterpret_cast<CNlpCtrl*>(&g_controller); }
// The bound matches the eight-element arrays in FakeEngineState; change them together.
bool Valid(int channel) { return channel >= 0 && channel < 8; }
}  // namespace

FakeEngineState& FakeEngine() { return g_state; }
// Assigns in place, so references obtained from FakeEngine earlier stay valid and see the fresh
// values.
void ResetFakeEngine() { g_state = FakeEngineState{}; }

FAKE CNlpCtrl* EngCreate() {
  // A refused creation is not counted in creates.
  if (g_state.failCreate) return nullptr;
  ++g_state.creates;
  return Handle();
}
FAKE void EngDestroy(CNlpCtrl*) { ++g_state.destroys; }
FAKE void EngSetNotifyWindow(CNlpCtrl*, EngineMessageTarget*, int) {}
FAKE void EngSetChannelWindow(CNlpCtrl*, CPictureSurface*, int) {}
FAKE void EngSetChannelVideo(CNlpCtrl*, bool on, int c) {
  if (Valid(c)) g_state.video[c] = on;
}
FAKE void EngSetChannelAudio(CNlpCtrl*, bool on, int c) {
  if (Valid(c)) g_state.audio[c] = on;
}
FAKE void EngSetChannelDxva2(CNlpCtrl*, bool, int) {}
FAKE void EngSetChannelCrop(CNlpCtrl*, int, int, int, int, int) {}
FAKE void EngSetObdUnits(CNlpCtrl*, int speedUnit, int) { g_state.speedUnit = speedUnit; }
FAKE bool EngSetObdOsdFont(CNlpCtrl*, int, int, std::uint32_t, int, const std::string&) { return true; }
FAKE void EngSetInfoOsd(CNlpCtrl*, bool, std::uint32_t) {}
FAKE void EngSetTimeOffset(CNlpCtrl*, TimeSeconds) {}
// The path is recorded, but the open reports no source, so callers take their failure path and can
// fetch the fixed text of EngGetLastError.
FAKE SourceType EngOpenSource(CNlpCtrl*, const std::string& path) {
  g_state.opened.push_back(path);
  return kSourceNone;
}
FAKE const LoadedEntry* EngReadIndex(CNlpCtrl*) { return nullptr; }
FAKE const LoadedEntry* EngNextEntry(CNlpCtrl*, const LoadedEntry*) { return nullptr; }
FAKE int EngGetEntryCount(CNlpCtrl*) { return 0; }
FAKE void EngResetEntryCount(CNlpCtrl*) {}
FAKE void EngClearPaths(CNlpCtrl*) {}
FAKE void EngAddPath(CNlpCtrl*, const std::string&) {}
FAKE std::string EngGetSourcePath(CNlpCtrl*) { return {}; }
FAKE std::string EngGetLastError(CNlpCtrl*) { return "not a backup file"; }
FAKE std::string EngGetIndexNote(CNlpCtrl*) { return {}; }
FAKE bool EngPlay(CNlpCtrl*, const LoadedEntry*, int) { return false; }
FAKE bool EngBackup(CNlpCtrl*, const std::string&, const LoadedEntry* const*, int) { return false; }
FAKE bool EngExport(CNlpCtrl*, const std::string&, const LoadedEntry*, int, TimeSeconds, TimeSeconds) {
  return false;
}
FAKE void EngSetChannelExportAudio(CNlpCtrl*, int, bool, bool) {}
FAKE void EngSetSingleChannelExport(CNlpCtrl*, bool) {}
// Hands back the same handle, so a caller that carries on with the returned pointer keeps a usable
// one.
FAKE CNlpCtrl* EngStop(CNlpCtrl* ctrl) {
  ++g_state.stops;
  return ctrl;
}
FAKE const LoadedEntry* EngGetStartEntry(CNlpCtrl*) { return nullptr; }
FAKE RunResult EngGetRunResult(CNlpCtrl*) { return {}; }
FAKE void EngSetSpeed(CNlpCtrl*, double) {}
FAKE void EngPause(CNlpCtrl*, bool) {}
FAKE void EngSeek(CNlpCtrl*, TimeSeconds t) { g_state.seeks.push_back(t); }
FAKE void EngSetVolume(CNlpCtrl*, int volume, int c) {
  if (Valid(c)) g_state.volume[c] = volume;
}
FAKE void EngTimerTick(CNlpCtrl*, int) { ++g_state.ticks; }
FAKE TimeSeconds EngGetPlayTime(CNlpCtrl*, int) { return 0; }
FAKE void EngRedrawAll(CNlpCtrl*) {}
FAKE int EngGetVideoWidth(CNlpCtrl*, int c) { return Valid(c) ? g_state.width[c] : 0; }
FAKE int EngGetVideoHeight(CNlpCtrl*, int c) { return Valid(c) ? g_state.height[c] : 0; }
// A channel outside 0 to 7 counts as blank, in line with its width and height of 0.
FAKE bool EngIsChannelBlank(CNlpCtrl*, int c) { return !Valid(c) || g_state.blank[c]; }
FAKE bool EngGetLastTrailer(CNlpCtrl*, ChunkTrailer* out) {
  // Without a trailer the caller's buffer is left untouched. A trailer that was set is not used
  // up: each later call copies it again until the test changes it.
  if (!g_state.trailer) return false;
  *out = *g_state.trailer;
  return true;
}
FAKE int EngSnapshot(CNlpCtrl*, int, int, std::uint32_t, const std::string&) { return 0; }
FAKE int EngSnapshotWithCaptions(CNlpCtrl*, int, int, std::uint32_t, const std::string&, const std::string&,
                                 const std::string&, const std::string&) {
  return 0;
}
FAKE bool EngProbeCard(CNlpCtrl*, int) { return false; }
