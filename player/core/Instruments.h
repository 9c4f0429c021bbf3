#pragma once
// What the compass and the speedometer show, as text and geometry: the
// speed in the card's unit, the coordinate lines, and where the needle turns
// and the lines go in each UI mode. No widgets.

#include <string>

#include "player/core/MainLayout.h"

// 0 km/h, 1 mph, 2 knots; any other value is read as km/h.
enum SpeedUnit : int { kSpeedKmh = 0, kSpeedMph = 1, kSpeedKnots = 2 };

double SpeedInUnit(double kmh, int unit);
// "%3.0f" of the speed in the unit: "  0", " 62", "100".
std::string SpeedText(double kmh, int unit);
// "%9.6f %c" of the absolute value, N/S for a latitude, E/W for a longitude.
std::string LatitudeText(double degrees);
std::string LongitudeText(double degrees);

struct PointF {
  double x = 0, y = 0;
};

// The compass drawing of one UI mode, in compass box coordinates.
struct CompassLayout {
  double needleScale = 1;  // box width / 210 (/ 216 in the smallest mode)
  PointF pivot;            // where the needle turns
  int textX = 0, latitudeY = 0, longitudeY = 0;
  double fontPoints = 0;   // (box width - 2) tenths of a point
};

CompassLayout CompassLayoutFor(int mode);
