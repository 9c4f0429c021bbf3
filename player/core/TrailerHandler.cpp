#include "player/core/TrailerHandler.h"

#include <cstring>

TrailerHandler::TrailerHandler(MapViewFeed& map, TrailerHooks hooks) : m_map(map), m_hooks(std::move(hooks)) {}

void TrailerHandler::OnTrailerReady() {
  if (!m_hooks.fetchTrailer(&m_last)) return;
  if (m_hooks.exportRunning()) {
    // The channels are not on screen: nothing but the progress moves.
    m_hooks.exportProgress(m_last);
    return;
  }
  std::uint32_t first = 0;
  std::memcpy(&first, &m_last, sizeof first);
  if (first == 0) return;  // the engine had no trailer yet
  m_curves.Append(m_last);
  m_map.SetVideoTime(static_cast<std::int32_t>(CardTimeToTime(m_last.time)));
  // The text need not be terminated inside the trailer.
  char sentence[kTrailerTextSize + 1] = {};
  std::memcpy(sentence, m_last.text, kTrailerTextSize);
  if (sentence[0] != '\0') m_map.UpdateMapFromGps(sentence);
  if (static_cast<std::uint32_t>(m_hooks.tickMs() - m_lastRedraw) > kRedrawIntervalMs) {
    m_hooks.redrawInstruments();
    m_lastRedraw = m_hooks.tickMs();
  }
}
