#pragma once
// A map view that records what the trailer handler hands it and answers
// with a fix the test sets.

#include <string>
#include <vector>

#include "player/core/MapViewFeed.h"

class RecordingMapView : public MapViewFeed {
 public:
  void SetVideoTime(std::int32_t t) override { times.push_back(t); }
  void UpdateMapFromGps(const char* sentence) override { sentences.emplace_back(sentence); }
  void ResetMap() override { ++resets; }
  void ResetTrack() override { ++trackResets; }
  MapFix Fix() const override { return fix; }

  std::vector<std::int32_t> times;
  std::vector<std::string> sentences;
  int resets = 0, trackResets = 0;
  MapFix fix;
};
