#pragma once
// The recorder's GPS fix: an NMEA 0183 RMC sentence ("$GPRMC", else
// "$GNRMC") in a chunk trailer's text.

#include <string_view>

// Latitude and longitude in decimal degrees (south and west negative), speed
// in km/h, course in degrees as sent. Any out pointer may be null. True only
// for a valid fix whose fields up to the course are all present; on false
// the outputs must not be used. Numbers are read in the C locale whatever the
// process locale is. Reads nothing past the end of `text`. Any thread.
bool ParseRmcSentence(std::string_view text, double* latitude, double* longitude, double* speed, double* course);
// The same for a NUL-terminated text.
bool ParseRmcSentence(const char* text, double* latitude, double* longitude, double* speed, double* course);
