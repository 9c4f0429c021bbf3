#pragma once
// Reads an AVI back with libavformat, as a player would, for the export tests.

#include <cstdint>
#include <string>
#include <vector>

struct ProbedPacket {
  int stream = 0;
  bool key = false;
  std::vector<std::uint8_t> data;
};

struct ProbedAvi {
  bool ok = false;
  std::string error;
  int videoStreams = 0;
  int audioStreams = 0;
  std::string videoCodec;     // libavformat's codec name
  int width = 0;
  int height = 0;
  double frameRate = 0;
  double durationSeconds = 0;  // of the container
  int sampleRate = 0;
  int audioChannels = 0;
  std::string audioCodec;
  std::vector<ProbedPacket> packets;

  std::vector<const ProbedPacket*> Video() const;
  std::vector<std::uint8_t> AudioBytes() const;
};

ProbedAvi ProbeAvi(const std::string& path);

// The four-character codes of the video stream header's handler and of its
// picture format's compression, read from the file's bytes.
struct AviVideoTags {
  std::string handler;
  std::string compression;
};
AviVideoTags ReadAviVideoTags(const std::string& path);
