#include "player/core/Instruments.h"

#include <cmath>
#include <cstdio>

double SpeedInUnit(double kmh, int unit) {
  switch (unit) {
    case kSpeedMph: return kmh / 1.609;
    case kSpeedKnots: return kmh / 1.852;
    default: return kmh;
  }
}

std::string SpeedText(double kmh, int unit) {
  char text[32];
  std::snprintf(text, sizeof text, "%3.0f", SpeedInUnit(kmh, unit));
  return text;
}

namespace {
std::string CoordinateText(double degrees, char positive, char negative) {
  char text[48];
  std::snprintf(text, sizeof text, "%9.6f %c", std::fabs(degrees), degrees >= 0 ? positive : negative);
  return text;
}
}  // namespace

std::string LatitudeText(double degrees) { return CoordinateText(degrees, 'N', 'S'); }
std::string LongitudeText(double degrees) { return CoordinateText(degrees, 'E', 'W'); }

CompassLayout CompassLayoutFor(int mode) {
  const int w = Geometry(ClampUiMode(mode)).compass.Width();
  CompassLayout c;
  c.needleScale = w / (ClampUiMode(mode) == 2 ? 216.0 : 210.0);
  c.pivot = {105 * c.needleScale, 87 * c.needleScale};
  c.textX = static_cast<int>(w * 0.2);
  c.latitudeY = static_cast<int>(w * 0.89);
  c.longitudeY = w;  // the recorder's layout puts the second line at the box width
  c.fontPoints = (w - 2) / 10.0;
  return c;
}
