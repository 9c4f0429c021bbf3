/*
 * Builds the section names of numbered channels and cameras and reads their values, falling back
 * to the defaults in the header.
 */
#include "player/core/ConfigKeys.h"

#include <cstdio>

#include "player/core/AppConfig.h"

namespace cfg {

std::string ChannelSection(int channel) {
  char name[32];
  // Pads to two digits: channel 1 reads "Channel-01".
  std::snprintf(name, sizeof name, "Channel-%.2d", channel);
  return name;
}

int ReadChannelInt(const CAppConfig& config, int channel, const ChannelKey& key) {
  return config.ReadInt(ChannelSection(channel), key.key, channel == 1 ? key.defChannel1 : key.defOthers);
}

std::string CameraSection(int camera) { return "Camera-" + std::to_string(camera); }

std::array<int, kCameraSteps> ReadCameraValues(const CAppConfig& config, int camera) {
  std::array<int, kCameraSteps> values{};
  const std::string section = CameraSection(camera);
  // Keys count from 1, the array from 0; with no keys set the result is 1, 11, 21, 31, 41.
  for (int step = 1; step <= kCameraSteps; ++step)
    values[std::size_t(step - 1)] = config.ReadInt(section, std::to_string(step), CameraValueDefault(step));
  return values;
}

}  // namespace cfg
