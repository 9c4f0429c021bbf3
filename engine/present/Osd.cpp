/*
 * Formats a channel's state into lines of text and paints them straight into the decoded picture.
 * COsdSettings guards the settings with a lock and gives out whole copies, so a picture is drawn
 * from one consistent set while the settings change. DrawOsd builds the lines with VehicleLines
 * and InfoLines, and DrawBlock places both blocks by the same edge rules. The speed label has its
 * own fixed place and does not depend on either block being on.
 */
#include "engine/present/Osd.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include <QPainter>

#include "engine/storage/CardTime.h"
#include "engine/storage/VehicleUnits.h"

namespace {

// Line steps of the two blocks (pixels).
constexpr int kObdLineStep = 20;
constexpr int kInfoLineStep = 24;
constexpr std::uint32_t kLabelColor = 255;  // red

// The arguments must match the format's specifiers exactly, as with printf; a result over 255
// bytes is cut.
template <typename... Args>
std::string Format(const char* format, Args... args) {
  char text[256];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

// In a picture 640 wide, -30 becomes 610.
int EdgeRelative(int setting, int size) { return setting < 0 ? size + setting : setting; }

// Text drawn with its cell's top-left corner at (x, y).
void DrawLine(QPainter& p, int x, int y, const std::string& text) {
  // drawText places the baseline at its point, so the ascent is added to put the top at y.
  p.drawText(QPoint(x, y + p.fontMetrics().ascent()), QString::fromStdString(text));
}

// Lines from (x, y), a negative setting counting from the right or bottom
// edge; a negative y grows the block upwards.
// A block the setting would put partly outside the picture (a small
// picture, say) is moved in so that its text can be read.
void DrawBlock(QPainter& p, const QFont& font, std::uint32_t color, int xSetting, int ySetting, int lineStep,
               const std::vector<std::string>& lines, int w, int h) {
  if (lines.empty()) return;
  p.setFont(font);
  p.setPen(ColorFromColorRef(color));
  const QFontMetrics metrics = p.fontMetrics();
  int width = 0;
  for (const std::string& line : lines) width = std::max(width, metrics.horizontalAdvance(QString::fromStdString(line)));
  // The inner max keeps the upper bound from falling below zero when the text is wider than the
  // picture, as std::clamp needs ordered bounds. Such a text starts at the left edge.
  const int x = std::clamp(EdgeRelative(xSetting, w), 0, std::max(0, w - width));
  const int step = ySetting < 0 ? -lineStep : lineStep;
  const int span = lineStep * int(lines.size() - 1);
  int y = EdgeRelative(ySetting, h);
  const int top = step < 0 ? y - span : y;
  const int movedTop = std::clamp(top, 0, std::max(0, h - span - metrics.height()));
  y += movedTop - top;
  for (const std::string& line : lines) {
    DrawLine(p, x, y, line);
    y += step;
  }
}

void DrawSpeedLabel(QPainter& p, const OsdSettings& s, const OsdChannelState& c, int w, int h) {
  const std::string label = SpeedLabel(c.speed);
  if (label.empty()) return;
  const bool large = w >= 640 && h >= 480;
  p.setFont(s.infoFont);
  p.setPen(ColorFromColorRef(kLabelColor));
  // Without crop offsets the label is at (42, 448) in a 640x480 picture and at (30, 202) in a
  // 320x240 one.
  DrawLine(p, c.crop.left + 10 + (large ? 32 : 20), h + c.crop.bottom - 40 + (large ? 8 : 2), label);
}
}  // namespace

// Red is the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
QColor ColorFromColorRef(std::uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

// The speed label uses this font too, even with the information block off.
COsdSettings::COsdSettings() { m_settings.infoFont.setPixelSize(24); }

void COsdSettings::SetObdFont(int x, int y, std::uint32_t color, int height, const std::string& face) {
  QFont font(QString::fromStdString(face));
  // Qt wants a pixel size above zero, so other heights become 1.
  font.setPixelSize(height > 0 ? height : 1);
  font.setWeight(QFont::Black);
  std::lock_guard lock(m_lock);
  m_settings.obdFont = font;
  // From here on DrawOsd may draw the vehicle block; until then it is skipped even when data is
  // present.
  m_settings.obdFontSet = true;
  m_settings.obdColor = color;
  m_settings.obdX = x;
  m_settings.obdY = y;
}

void COsdSettings::SetObdUnits(int speedUnit, int temperatureUnit) {
  std::lock_guard lock(m_lock);
  m_settings.speedUnit = speedUnit;
  m_settings.temperatureUnit = temperatureUnit;
}

void COsdSettings::SetInfo(bool on, std::uint32_t color) {
  std::lock_guard lock(m_lock);
  m_settings.infoOn = on;
  m_settings.infoColor = color;
}

OsdSettings COsdSettings::Copy() const {
  std::lock_guard lock(m_lock);
  return m_settings;
}

std::string SpeedLabel(double speed) {
  // Zero and non-finite speeds must leave here, before the logarithm below. What passes the next
  // line as well lies between 0 and 1: 0.25 has the logarithm -2 and prints as 1/4x.
  if (speed == 1.0 || speed == 1.1 || speed == -1.1 || speed == 0 || !std::isfinite(speed)) return "";
  if (speed > 1 || speed < 0) return Format("%0.0fx", speed);
  // Slow rates are powers of two; rounding keeps 1/32 from printing as
  // 1/31 when the logarithm comes out a hair short.
  return Format("1/%dx", int(std::lround(std::exp2(-std::log2(speed)))));
}

std::vector<std::string> InfoLines(const OsdChannelState& c) {
  return {
      FormatCardTime(c.channelTime, "%Y-%m-%d %H:%M:%S") + Format(" pts = %lld", (long long)c.streamTime),
      Format("fps: %2d, bps: %4d kbps, P/I: %2d", c.picturesLastSecond, int(c.bytesLastSecond * 8 / 1024),
             c.picturesPerGroup),
      Format("video: q = %2d, c = %4d KB", c.videoRecords, int(c.videoBytes / 1024)),
      Format("audio: q = %2d, c = %4d KB", c.audioRecords, int(c.audioBytes / 1024)),
  };
}

std::vector<std::string> VehicleLines(const OsdVehicle& v, int speedUnit, int temperatureUnit) {
  const SpeedUnit& unit = SpeedUnitOf(speedUnit);
  const bool fahrenheit = temperatureUnit == 1;
  std::vector<std::string> lines = {
      Format("Speed: %3.1f %s", v.speed * unit.factor, unit.text),
      Format("RPM: %4d", v.engineSpeed),
      Format("Engine Loading: %2d%%", v.engineLoad),
      Format("Battery Voltage: %2.1f V", v.batteryVoltage),
      Format("Engine Temperature: %2d %c", ShownTemperature(v.coolant, fahrenheit), fahrenheit ? 'F' : 'C'),
      Format("Throttle Position: %2d%%", v.throttle),
  };
  // Added last, so in a block growing upwards it appears on top.
  if (v.status & 0x80) lines.push_back("Emergency Braking");
  return lines;
}

void DrawOsd(QImage& picture, const OsdSettings& settings, const OsdChannelState& state) {
  // QPainter cannot paint on a null image.
  if (picture.isNull()) return;
  const int w = picture.width(), h = picture.height();
  QPainter p(&picture);
  p.setBackgroundMode(Qt::TransparentMode);
  const OsdSettings& s = settings;
  if (state.vehicle.present && s.obdFontSet)
    DrawBlock(p, s.obdFont, s.obdColor, s.obdX, s.obdY, kObdLineStep, VehicleLines(state.vehicle, s.speedUnit, s.temperatureUnit), w, h);
  if (s.infoOn) DrawBlock(p, s.infoFont, s.infoColor, s.infoX, s.infoY, kInfoLineStep, InfoLines(state), w, h);
  DrawSpeedLabel(p, settings, state, w, h);
}
