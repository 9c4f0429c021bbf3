#pragma once
// The map view's logic without widgets: the fix it last parsed, the values
// it hands to the map page, the reset rule and the GPS offsets. The window
// that hosts the page implements MapHost; everything here runs on the GUI
// thread.
//
// Reset rule: after every reset the first ten valid GPS sentences only clear
// the drawn track (their values still reach the instruments); the eleventh
// and every later one is drawn. The page index grows at every reset so the
// page starts a new track at its next refresh.

#include <cstdint>
#include <string>
#include <string_view>

class CAppConfig;
class CGpsOffsetTable;

// The nine values the page reads from its hidden inputs, pushed together.
struct MapElements {
  double mapLng = 0, mapLat = 0;        // last parsed fix, degrees (west, south negative)
  double offsetLng = 0, offsetLat = 0;  // correction for road and terrain maps
  std::string mapStatus = "stopped";    // "stopped" or "running"
  double speed = 0;                     // km/h (SpeedBar)
  double course = 0;                    // degrees from north (AngleBar)
  int index = -1;                       // +1 at every reset
  int videoTime = 0;                    // engine seconds attached to the next track segment
};

// What the map view asks of the page and of the main window.
class MapHost {
 public:
  virtual ~MapHost() = default;
  // Writes all nine element values into the page.
  virtual void PushElements(const MapElements& e) = 0;
  // Calls a script function of the page without arguments; false when the
  // page cannot take calls (not loaded yet, or it failed to load).
  virtual bool CallPageFunction(std::string_view name) = 0;
  // A click on the track: the G-sensor curves are emptied, then the engine
  // seeks to the segment's time.
  virtual void ClearGsensorSamples() = 0;
  virtual void SeekEngine(std::uint32_t videoTime) = 0;
};

class MapView {
 public:
  // Valid sentences after a reset that only clear the track.
  static constexpr int kClearingFixes = 10;

  // The default centre is read from the settings once, here.
  MapView(MapHost& host, const CAppConfig& config, const CGpsOffsetTable& offsets);

  // The page finished loading (true) or starts loading again (false); calls
  // made while it is not loaded do nothing and return false.
  void SetPageLoaded(bool loaded) { m_pageLoaded = loaded; }
  bool PageLoaded() const { return m_pageLoaded; }
  // The page reported that it cannot show a map: no call is made afterwards.
  bool PageClosed() const { return m_pageClosed; }
  bool MapUnavailable() const { return m_mapUnavailable; }

  // The trailer's engine time in seconds (low 32 bits) less the distance
  // covered since the fix at the current speed: the time of the next segment.
  void SetVideoTime(std::int64_t trailerTime);
  // One trailer's GPS sentence; a sentence the parser rejects changes nothing.
  void UpdateMapFromGps(std::string_view sentence);
  // Stops the track; the page restarts it with the next drawn fix.
  void ResetMap();
  // ResetMap and forgets the position too (a new recording or a seek).
  void ResetTrack();
  bool RefreshMap() { return CallPageFunctionIfReady("refreshMap"); }
  // The page's road-selection callback: the time of a clicked segment, or
  // -1 when the page cannot show a map.
  void OnSelectRoad(int videoTime);

  // Map replay: replays a stored track (-1: the one chosen before) from a
  // fresh map. No track is ever stored, so a replay ends as it starts, with
  // the map reset; nothing waits for it.
  void StartTrackReplay(int track);
  int ReplayTrack() const { return m_replayTrack; }

  // False without a call while the page is closed or not loaded.
  bool CallPageFunctionIfReady(std::string_view name);

  const MapElements& Elements() const { return m_elements; }
  double DefaultLng() const { return m_defaultLng; }
  double DefaultLat() const { return m_defaultLat; }
  int FixCounter() const { return m_fixCounter; }

 private:
  void ApplyOffsets();
  void Push();

  MapHost& m_host;
  const CAppConfig& m_config;
  const CGpsOffsetTable& m_offsets;
  MapElements m_elements;
  double m_defaultLng = 0, m_defaultLat = 0;
  int m_fixCounter = 0;
  int m_replayTrack = -1;
  bool m_pageLoaded = false;
  bool m_pageClosed = false;
  bool m_mapUnavailable = false;
};

// A decimal number in settings text; missing, empty or not a number: 0.0.
double ParseDecimalSetting(std::string_view text);
