/*
 * Add writes table rows at once but holds subtitle records in m_pending, since their cues cannot
 * be timed until a record at another place arrives. Commit writes the last cues and renames the
 * files; Abandon ends the part and clears m_base, after which Add accepts records without writing
 * them.
 */
#include "engine/export/TelemetryFiles.h"

void CTelemetryFiles::BeginPart(const std::string& base, const TelemetryUnits& units) {
  Abandon();
  m_base = base;
  m_units = units;
  m_error.clear();
}

bool CTelemetryFiles::Open(AtomicFile& file, const std::string& path) {
  if (file.Create(path)) return true;
  m_error = file.LastError();
  return false;
}

bool CTelemetryFiles::Write(AtomicFile& file, const std::string& text) {
  if (file.Write(text.data(), text.size())) return true;
  m_error = file.LastError();
  return false;
}

bool CTelemetryFiles::WritePendingCues(std::int64_t spanMs) {
  const int n = int(m_pending.size());
  // m_cueCount already includes the pending records: with 5 counted and 3 pending, the first cue
  // written is number 3.
  const bool ok =
      n == 0 || Write(m_srt, TelemetryCues(m_pending, m_cueCount - n + 1, m_pendingAt, spanMs, m_units));
  m_pending.clear();
  return ok;
}

bool CTelemetryFiles::Add(const ObdRecord& record, std::int64_t atMs) {
  if (m_base.empty()) return true;  // no part is open
  // With records at 2000, 2000 and 3000 ms, the third call writes the first two cues over 1000 ms.
  if (!m_srt.IsOpen()) {
    if (!Open(m_srt, m_base + ".srt")) return false;
    m_cueCount = 0;
    m_pending.clear();
  } else if (atMs != m_pendingAt && !WritePendingCues(atMs - m_pendingAt)) {
    return false;
  }
  ++m_cueCount;
  m_pendingAt = atMs;
  m_pending.push_back(record);
  if (!m_csv.IsOpen() && !(Open(m_csv, m_base + ".csv") && Write(m_csv, TelemetryTableHeader()))) return false;
  return Write(m_csv, TelemetryTableRow(record, m_units.timeOffset));
}

bool CTelemetryFiles::Commit() {
  std::vector<std::string> renamed;
  bool ok = !m_srt.IsOpen() || WritePendingCues(1000);
  for (AtomicFile* f : {&m_srt, &m_csv}) {
    if (!ok || !f->IsOpen()) continue;
    if (f->Commit()) {
      renamed.push_back(f->FinalPath());
    } else {
      m_error = f->LastError();
      ok = false;
    }
  }
  // All or nothing: a file without its companion is not left behind.
  if (!ok)
    for (const std::string& path : renamed) RemoveFile(path);
  // This leaves m_error alone, so the caller can still read why Commit failed.
  Abandon();
  return ok;
}

void CTelemetryFiles::Abandon() {
  m_srt.Abandon();
  m_csv.Abandon();
  m_base.clear();
  m_pending.clear();
  m_cueCount = 0;
  m_pendingAt = 0;
}
