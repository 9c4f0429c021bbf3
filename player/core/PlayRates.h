#pragma once
// The play rates and volume scales the play controls give the engine.

#include <array>

// Index to play rate; index 6 is normal speed. Entry 1 is the decimal the
// recorder's tools use, not the exact 1/24.
inline constexpr std::array<double, 13> kPlayRates = {0.03125, 0.04166666, 0.0625, 0.125, 0.25, 0.5, 1.0,
                                                      2.0,     4.0,        8.0,    16.0,  24.0, 32.0};
inline constexpr int kNormalSpeedIndex = 6;
inline constexpr int kMaxSpeedIndex = 12;
inline constexpr double kBackwardRate = -1.0;
inline constexpr double kStepForwardRate = 1.1;
inline constexpr double kStepBackRate = -1.1;

inline constexpr int ClampSpeedIndex(int index) {
  return index < 0 ? 0 : index > kMaxSpeedIndex ? kMaxSpeedIndex : index;
}

// Volumes in hundredths of a decibel, 0 = full; the engine silences anything
// below -2699.
inline constexpr int kMaxVolumeIndex = 27;
inline constexpr int kMutedVolume = -2700;
// The Min/Max buttons' index 0..27: 27 is full, 10 and below silent.
inline constexpr int VolumeOfIndex(int index) { return index * 160 - 4320; }
// A percentage 0..100 (clamped): 0 silent, 100 full.
inline constexpr int VolumeOfPercent(int percent) {
  return percent <= 0 ? kMutedVolume : (percent >= 100 ? 100 : percent) * 25 - 2500;
}
// The skinned volume slider's 0..27 steps of one decibel: 0 full, 27 silent.
inline constexpr int VolumeOfSkinSlider(int value) { return value * -100; }

// Holding a frame-step button repeats the step: first after this long, then
// each interval is 0.8 of the last while it is above 60 ms (down to 51 ms).
inline constexpr int kStepRepeatFirstMs = 1200;
inline constexpr int NextStepInterval(int ms) { return ms > 60 ? int(ms * 0.8) : ms; }
