#pragma once
// Starts a PulseAudio daemon for the sound tests when none runs (a null
// sink is all a headless machine has). Empty on success, else why not.

#include <string>

std::string EnsurePulseAudio();
