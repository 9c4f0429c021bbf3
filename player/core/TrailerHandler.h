#pragma once
// The answer to the engine's trailer message: the last trailer is copied,
// its G-sensor samples go to the curves, its time and GPS sentence to the
// map view, and the instruments are redrawn at most every 150 ms. While a
// backup or export runs it only advances that run's progress.
//
// GUI thread only: the engine posts the message, nothing calls this from a
// worker. No widgets; what it needs of the engine and the windows comes in
// as hooks, and the clock is injectable.

#include <cstdint>
#include <functional>

#include "engine/storage/CardRecords.h"
#include "player/core/GsensorCurves.h"
#include "player/core/MapViewFeed.h"

struct TrailerHooks {
  // Copies the engine's last trailer; false when it has none.
  std::function<bool(ChunkTrailer*)> fetchTrailer;
  // A backup or export of the recordings dialog runs.
  std::function<bool()> exportRunning;
  // Its progress from the trailer just copied.
  std::function<void(const ChunkTrailer&)> exportProgress;
  // Repaints the speedometer, the chart and the compass.
  std::function<void()> redrawInstruments;
  // Milliseconds of a steady clock (wraps like a 32-bit tick count).
  std::function<std::uint32_t()> tickMs;
};

class TrailerHandler {
 public:
  TrailerHandler(MapViewFeed& map, TrailerHooks hooks);

  void OnTrailerReady();

  GsensorCurves& Curves() { return m_curves; }
  const GsensorCurves& Curves() const { return m_curves; }
  const ChunkTrailer& LastTrailer() const { return m_last; }

  // At most one redraw in this many milliseconds.
  static constexpr std::uint32_t kRedrawIntervalMs = 150;

 private:
  MapViewFeed& m_map;
  const TrailerHooks m_hooks;
  // GUI thread only.
  ChunkTrailer m_last{};
  GsensorCurves m_curves;
  std::uint32_t m_lastRedraw = 0;
};
