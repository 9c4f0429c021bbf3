/*
 * Turns GPS sentences into the element values the map page reads. UpdateMapFromGps stores every
 * accepted fix in m_elements and, once the clearing fixes are used up, corrects it in
 * ApplyOffsets, pushes it and calls refreshMap. The resets and OnSelectRoad work on the same
 * m_elements and m_fixCounter. Both ways to the page, Push and CallPageFunctionIfReady, stay
 * silent until it has loaded and after it has reported that it cannot show a map.
 */
#include "player/core/MapView.h"

#include <charconv>

#include "engine/source/RmcSentence.h"
#include "player/core/AppConfig.h"
#include "player/core/ConfigKeys.h"
#include "player/core/GpsOffsetTable.h"

double ParseDecimalSetting(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  // std::from_chars accepts a leading minus but no plus, so "+1.5" would otherwise read as 0.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  // The leading number counts, as the settings file was always read.
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  return r.ec == std::errc() ? value : 0.0;
}

MapView::MapView(MapHost& host, const CAppConfig& config, const CGpsOffsetTable& offsets)
    : m_host(host), m_config(config), m_offsets(offsets) {
  m_defaultLng = ParseDecimalSetting(config.Get(cfg::kDefaultLng));
  m_defaultLat = ParseDecimalSetting(config.Get(cfg::kDefaultLat));
}

void MapView::SetVideoTime(std::int64_t trailerTime) {
  const auto low = std::int64_t(std::uint32_t(trailerTime));
  // Dividing by 3.6 turns km/h into metres per second: at 72 km/h, 1000 becomes 980. The speed is
  // that of the last stored fix.
  m_elements.videoTime = int(double(low) - m_elements.speed / 3.6);
}

void MapView::UpdateMapFromGps(std::string_view sentence) {
  double lat = 0, lng = 0, speed = 0, course = 0;
  if (!ParseRmcSentence(sentence, &lat, &lng, &speed, &course)) return;
  m_elements.mapLat = lat;
  m_elements.mapLng = lng;
  m_elements.speed = speed;
  m_elements.course = course;
  // The fix is stored before this gate, so Elements() is up to date while the page gets only
  // clearPaths.
  if (m_fixCounter < kClearingFixes) {
    ++m_fixCounter;
    CallPageFunctionIfReady("clearPaths");
    return;
  }
  ApplyOffsets();
  m_elements.mapStatus = "running";
  Push();
  CallPageFunctionIfReady("refreshMap");
}

// Read on every fix, so a changed setting takes effect without a restart.
void MapView::ApplyOffsets() {
  if (m_config.Get(cfg::kGpsOffsetAuto) == 1) {
    const GpsOffsetCell* cell = m_offsets.Lookup(m_elements.mapLng, m_elements.mapLat);
    // A position without a cell gets no correction, rather than keeping that of the fix before.
    m_elements.offsetLng = cell ? cell->lngOffset : 0.0;
    m_elements.offsetLat = cell ? cell->latOffset : 0.0;
    return;
  }
  // The X key holds the latitude offset, the Y key the longitude offset.
  m_elements.offsetLat = ParseDecimalSetting(m_config.Get(cfg::kGpsOffsetX));
  m_elements.offsetLng = ParseDecimalSetting(m_config.Get(cfg::kGpsOffsetY));
}

void MapView::ResetMap() {
  m_elements.mapStatus = "stopped";
  ++m_elements.index;
  m_elements.offsetLng = m_elements.offsetLat = 0;
  m_elements.speed = m_elements.course = 0;
  m_fixCounter = 0;
  Push();
  CallPageFunctionIfReady("clearPaths");
}

void MapView::ResetTrack() {
  ResetMap();
  // Zeroed after ResetMap has pushed, so the page sees the zero position only with the next push.
  m_elements.mapLng = m_elements.mapLat = 0;
}

void MapView::OnSelectRoad(int videoTime) {
  if (videoTime == -1) {
    m_mapUnavailable = true;
    m_pageClosed = true;
    return;
  }
  m_mapUnavailable = false;
  m_host.ClearGsensorSamples();
  ResetMap();
  // Already in the engine's time base: no time offset is applied.
  m_host.SeekEngine(std::uint32_t(videoTime));
  ResetTrack();
}

void MapView::StartTrackReplay(int track) {
  ResetMap();
  if (track != -1) m_replayTrack = track;
}

void MapView::Push() {
  if (!m_pageClosed && m_pageLoaded) m_host.PushElements(m_elements);
}

bool MapView::CallPageFunctionIfReady(std::string_view name) {
  if (m_pageClosed || !m_pageLoaded) return false;
  return m_host.CallPageFunction(name);
}
