#pragma once
// The text drawn over a channel's picture after it is decoded and before it
// is presented: the vehicle-data block, the information block and the play
// speed label. Texts are drawn as written, never translated.
//
// DrawOsd runs on the video threads; COsdSettings is set from the GUI
// thread and copied under its lock for each picture.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include <QFont>
#include <QImage>

#include "engine/present/SurfaceRenderCtx.h"

// Colours as the settings carry them: 0x00BBGGRR.
QColor ColorFromColorRef(std::uint32_t colorRef);

struct OsdSettings {
  // Vehicle-data block: no font until one is set.
  bool obdFontSet = false;
  QFont obdFont;
  std::uint32_t obdColor = 0;
  int obdX = 0, obdY = 0;  // negative: from the right or bottom edge
  int speedUnit = 0;       // 0 km/h, 1 mile/h, 2 knot
  int temperatureUnit = 0; // 0 Celsius, 1 Fahrenheit
  // Information block.
  bool infoOn = false;
  QFont infoFont;
  std::uint32_t infoColor = 255;
  int infoX = 10, infoY = 60;
};

class COsdSettings {
 public:
  COsdSettings();
  // Font height in pixels of the picture; the face as the settings name it.
  void SetObdFont(int x, int y, std::uint32_t color, int height, const std::string& face);
  void SetObdUnits(int speedUnit, int temperatureUnit);
  void SetInfo(bool on, std::uint32_t color);
  OsdSettings Copy() const;

 private:
  mutable std::mutex m_lock;
  OsdSettings m_settings;  // guarded by m_lock
};

// The vehicle data shown, already decoded; `present` false draws no block.
struct OsdVehicle {
  bool present = false;
  int speed = 0;          // km/h
  int engineSpeed = 0;    // rpm
  int engineLoad = 0;     // percent
  double batteryVoltage = 0;
  int coolant = 0;        // degrees Celsius
  int throttle = 0;       // percent
  std::uint32_t status = 0;
};

// What one picture's overlay shows of its channel.
struct OsdChannelState {
  OsdVehicle vehicle;
  std::int64_t channelTime = 0;  // seconds
  std::int64_t streamTime = 0;   // microseconds
  int picturesLastSecond = 0;
  std::int64_t bytesLastSecond = 0;
  int picturesPerGroup = 0;
  int videoRecords = 0;
  std::int64_t videoBytes = 0;
  int audioRecords = 0;
  std::int64_t audioBytes = 0;
  double speed = 1.0;
  CropOffsets crop;
};

// The speed label's text, empty when none is drawn (normal speed, a single
// step, a standstill).
std::string SpeedLabel(double speed);

// The vehicle block's lines, in order.
std::vector<std::string> VehicleLines(const OsdVehicle& v, int speedUnit, int temperatureUnit);
// The information block's lines, in order: the channel time as the recorder
// wrote it with the stream time, rates, the queues.
std::vector<std::string> InfoLines(const OsdChannelState& c);

void DrawOsd(QImage& picture, const OsdSettings& settings, const OsdChannelState& state);
