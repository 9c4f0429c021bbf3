#pragma once
// What the engine's threads share during a run: the channel count, the step
// speeds, the source as opened, each channel's switches and counters, and
// the play state. Every field says which thread writes it; values that
// threads share without a lock are atomics.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/TimeUnits.h"
#include "engine/storage/CardLayout.h"
#include "engine/storage/CardTime.h"
#include "engine/storage/SourceType.h"

// One picture forward or back, then the engine stands paused.
constexpr double kStepForwardSpeed = 1.1, kStepBackSpeed = -1.1;
inline bool IsStepSpeed(double speed) { return speed == kStepForwardSpeed || speed == kStepBackSpeed; }

// Volumes in hundredths of a decibel: 0 is full, below this is silence
// (the audio thread turns it into its sink's silent volume).
constexpr int kSilentVolume = -2699;

// The frame rate a channel is paced at until its stream says another.
constexpr double kDefaultFrameRate = 30.0;

// Queue sizes of a run.
constexpr std::size_t kVideoRingBytes = 8u << 20;
constexpr std::uint32_t kVideoMaxPacket = 256u << 10;
constexpr std::size_t kAudioRingBytes = 2u << 20;
constexpr std::uint32_t kAudioMaxPacket = 16u << 10;

// What the source path names, as classified when it was opened.
struct SourceDescription {
  std::string path;                   // as given, trimmed
  SourceType type = kSourceNone;
  std::string host;                   // for a card: the drive digit
  int port = 0;
  std::string streamPath = "/vdata.v";
  int streamChannel = 0;
  int drive = 0;                      // card disk number 0..9
};

// A channel's switches: written by the controlling thread, polled by the
// channel's threads and the source.
struct ChannelSwitches {
  std::atomic<bool> videoOn{true};
  std::atomic<bool> audioOn{true};
  std::atomic<bool> dxva2{false};
  std::atomic<bool> exportAudio{true};  // its export file gets the channel's sound
  std::atomic<int> volume{0};           // hundredths of a dB
};

// A channel's counters and times: written by the worker threads, moved by
// the one-second tick, read by the user interface.
struct ChannelCounters {
  std::atomic<CardSeconds> pictureTime{};        // time of the last picture (video thread; source: channel 0 in a backup)
  std::atomic<std::int64_t> bytes{0};            // stream bytes read this second (source thread)
  std::atomic<std::int64_t> pictures{0};         // pictures shown this second (video thread)
  std::atomic<std::int64_t> lastSecondBytes{0};  // moved by the tick
  std::atomic<std::int64_t> lastSecondPictures{0};
  std::atomic<int> picturesPerGroup{0};          // video thread, for the overlay
};

// The play state of a run.
struct RunFields {
  std::atomic<bool> m_playing{false};         // controlling thread: 1 from a start until the next stop
  std::atomic<double> m_speed{1.0};           // controlling thread; negative plays backward
  // m_pause and m_resumes are read without a lock; the controller changes
  // them together under its pause lock (Pause, PauseAfterStep), so that a
  // channel late with its step's picture never pauses the engine again
  // after a resume.
  std::atomic<bool> m_pause{false};           // controlling thread; video threads set it after a step
  // Counts Pause(false). Each video thread counts the resumes its pictures
  // have answered: at a step speed it shows one picture for each, so every
  // channel takes every step however late it reaches its picture.
  std::atomic<unsigned> m_resumes{0};
  // m_resumes when the last seek or turn was asked (controlling thread):
  // steps asked before it are void for a channel that has not taken them.
  std::atomic<unsigned> m_seekResumes{0};
  // Counts seeks (controlling thread): a channel forgets the picture it
  // showed before a seek elsewhere.
  std::atomic<unsigned> m_seeks{0};
  std::atomic<CardSeconds> m_seekTarget{};  // 0 none; the controlling thread sets it,
                                            // the source and video threads clear it when reached
  std::atomic<CardSeconds> m_mediaClock{};  // the clock channel's audio thread, the source, the tick
  std::atomic<double> m_defaultFrameRate{kDefaultFrameRate};  // controlling thread
  std::atomic<TimeSeconds> m_timeOffset{0};    // controlling thread; added to the exported table's times
  std::array<ChannelSwitches, kChannelCount> m_switches;
  std::array<ChannelCounters, kChannelCount> m_counters;
};
