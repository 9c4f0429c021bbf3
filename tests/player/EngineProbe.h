#pragma once
// What the engine was told, read from the controller for the window tests.

class CNlpCtrl;

double EngineSpeed(CNlpCtrl* ctrl);
int EngineVolume(CNlpCtrl* ctrl, int channel);
bool EnginePaused(CNlpCtrl* ctrl);
// A play, backup or export was started and not yet stopped.
bool EngineRunActive(CNlpCtrl* ctrl);
// Channel 0's sound is playing on a device.
bool EngineSoundPlaying(CNlpCtrl* ctrl);
// The speed unit the overlay draws with.
int EngineOverlaySpeedUnit(CNlpCtrl* ctrl);
