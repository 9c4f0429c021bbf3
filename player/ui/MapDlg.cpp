#include "player/ui/MapDlg.h"

#include "engine/source/RmcSentence.h"

void CMapDlg::SetVideoTime(std::int32_t trailerTime) {
  // The time the picture was taken: the trailer lags the position by the
  // distance driven in a second at the last speed.
  m_videoTime = static_cast<std::int32_t>(trailerTime - m_fix.speedKmh / 3.6);
}

void CMapDlg::UpdateMapFromGps(const char* sentence) {
  MapFix parsed = m_fix;
  if (ParseRmcSentence(sentence, &parsed.latitude, &parsed.longitude, &parsed.speedKmh, &parsed.courseDeg))
    m_fix = parsed;
}

void CMapDlg::ResetMap() {
  m_fix.speedKmh = 0;
  m_fix.courseDeg = 0;
}

void CMapDlg::ResetTrack() {
  ResetMap();
  m_fix.latitude = m_fix.longitude = 0;
}
