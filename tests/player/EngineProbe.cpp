/*
 * Reads the controller's members directly, without changing them, so that window tests can check
 * what their commands set in the engine.
 */
#include "tests/player/EngineProbe.h"

#include "engine/audio/AudioCtx.h"
#include "engine/audio/AudioSink.h"
#include "engine/controller/NlpCtrl.h"

double EngineSpeed(CNlpCtrl* ctrl) { return ctrl->m_speed.load(); }

bool EnginePaused(CNlpCtrl* ctrl) { return ctrl->m_pause.load(); }

bool EngineRunActive(CNlpCtrl* ctrl) { return ctrl->m_playing.load(); }

// The channel is not range-checked and must be a valid index into m_switches.
int EngineVolume(CNlpCtrl* ctrl, int channel) { return ctrl->m_switches[std::size_t(channel)].volume.load(); }

bool EngineSoundPlaying(CNlpCtrl* ctrl) {
  // The audio thread and its sink can both be null, which counts as not playing.
  const CAudioCtx* a = ctrl->AudioThread(0);
  return a && a->Sink() && a->Sink()->IsPlaying();
}
int EngineOverlaySpeedUnit(CNlpCtrl* ctrl) { return ctrl->Osd().Copy().speedUnit; }
