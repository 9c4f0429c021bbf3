#pragma once
// The map view as the trailer handler, the timeline and the instruments see
// it: each trailer's time and GPS sentence go in, the position, speed and
// course the view parsed come back out for the compass and the speedometer.
// The map dialog implements it; tests use a recording double. GUI thread.

#include <cstdint>

// What the map view holds from the last valid sentence; all 0 at start.
struct MapFix {
  double latitude = 0;   // degrees, south negative
  double longitude = 0;  // degrees, west negative
  double speedKmh = 0;
  double courseDeg = 0;  // clockwise from north
};

class MapViewFeed {
 public:
  virtual ~MapViewFeed() = default;

  // The trailer's engine time (low 32 bits of its card seconds); comes
  // before the same trailer's sentence, so the view still holds the speed
  // of the one before.
  virtual void SetVideoTime(std::int32_t trailerTime) = 0;
  // A non-empty, NUL-terminated trailer text.
  virtual void UpdateMapFromGps(const char* sentence) = 0;
  // Speed and course back to 0; the page restarts its track.
  virtual void ResetMap() = 0;
  // ResetMap, and the position back to 0 as well.
  virtual void ResetTrack() = 0;
  virtual MapFix Fix() const = 0;
};
