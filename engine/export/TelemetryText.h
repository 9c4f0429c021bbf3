#pragma once
// The texts an export writes beside each AVI part: subtitle cues (".srt"),
// one per vehicle-data record, and table rows (".csv"). Numbers are written
// the same whatever the user's locale.

#include <string>
#include <vector>

#include "engine/storage/ObdRecord.h"

struct TelemetryUnits {
  int speedUnit = 0;        // cues: 0 km/h, 1 mile/h, 2 knot
  int temperatureUnit = 0;  // cues: 0 Celsius, 1 Fahrenheit
  TimeSeconds timeOffset = 0;  // added to the table's times
};

// The table's first line, exactly as the recorder's tools expect it.
std::string TelemetryTableHeader();
// One row: the record's time plus the offset as the recorder's date and time, then
// speed (km/h), rpm, load, voltage, temperature (Celsius), throttle, the
// status texts, MAF, distance and fuel economy.
std::string TelemetryTableRow(const ObdRecord& record, TimeSeconds timeOffset);

// Cues for records that belong to one picture, numbered from `firstNumber`
// and spread over `spanMs` (held to 1..5000) from `startMs`, that picture's
// place on the exported file's own timeline.
std::string TelemetryCues(const std::vector<ObdRecord>& records, int firstNumber, std::int64_t startMs,
                          std::int64_t spanMs, const TelemetryUnits& units);
