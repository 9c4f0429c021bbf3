#pragma once
// The one sound format of the engine (8 kHz mono 16-bit PCM) and the
// looping play buffer every sink keeps.

#include <cstddef>

namespace audio {
constexpr int kSampleRate = 8000;
constexpr int kBytesPerSample = 2;
constexpr int kBytesPerSecond = kSampleRate * kBytesPerSample;  // 16,000
constexpr std::size_t kSegmentBytes = 6144;                     // 3072 samples, 384 ms
constexpr int kSegments = 32;
constexpr std::size_t kBufferBytes = kSegmentBytes * kSegments;  // 196,608: 12.3 s
// Volumes are hundredths of a decibel; this one and below are silence.
constexpr int kVolumeSilent = -10000;
}  // namespace audio

// Linear gain of a volume in hundredths of a decibel (0 = full).
double VolumeGain(int hundredthsDb);
