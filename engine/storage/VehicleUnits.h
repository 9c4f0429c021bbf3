#pragma once
// The units vehicle data is shown in: the overlay and the exported ".srt"
// cues use the same table, so both always agree. Speeds are recorded in
// km/h, the coolant temperature in degrees Celsius.

struct SpeedUnit {
  double factor;  // from km/h
  const char* text;
};

// 0 km/h, 1 mile/h, 2 knot; any other index shows km/h.
inline const SpeedUnit& SpeedUnitOf(int index) {
  static constexpr SpeedUnit kUnits[] = {{1.0, "Km/h"}, {0.6214, "Mile/h"}, {0.5399, "Knot"}};
  return kUnits[index >= 0 && index < 3 ? index : 0];
}

// The recorded Celsius value in the unit shown (whole degrees, as recorded).
inline int ShownTemperature(int celsius, bool fahrenheit) { return fahrenheit ? celsius * 9 / 5 + 32 : celsius; }
