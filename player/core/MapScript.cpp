#include "player/core/MapScript.h"

#include <charconv>
#include <initializer_list>
#include <utility>

namespace {

bool IsIdentifier(std::string_view name) {
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
  for (char c : name)
    if (!(c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

// Element ids and values here are ours: digits, letters, '.', '-' and '_'.
std::string ElementWrites(std::initializer_list<std::pair<const char*, std::string>> values) {
  std::string s = "__mapSet({";
  bool first = true;
  for (const auto& [id, text] : values) {
    if (!first) s += ',';
    first = false;
    s += '"';
    s += id;
    s += "\":\"";
    s += text;
    s += '"';
  }
  s += "});";
  return s;
}

// Defined once at the head of every batch, so a fix's writes stay one call.
constexpr char kSetterScript[] =
    "var __mapSet=function(v){for(var k in v){var e=document.getElementById(k);if(e)e.value=v[k];}};\n";

}  // namespace

std::string MapDecimal(double value) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
  return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0.000000");
}

std::string MapElementsScript(const MapElements& e) {
  // The status is one of two words of ours; anything else is sent as stopped.
  const std::string status = e.mapStatus == "running" ? "running" : "stopped";
  return ElementWrites({{"map_lng", MapDecimal(e.mapLng)},
                        {"map_lat", MapDecimal(e.mapLat)},
                        {"offset_lng", MapDecimal(e.offsetLng)},
                        {"offset_lat", MapDecimal(e.offsetLat)},
                        {"map_status", status},
                        {"SpeedBar", MapDecimal(e.speed)},
                        {"AngleBar", MapDecimal(e.course)},
                        {"Index", std::to_string(e.index)},
                        {"videoTime", std::to_string(e.videoTime)}});
}

std::string MapDefaultCentreScript(double lng, double lat) {
  return ElementWrites({{"default_lng", MapDecimal(lng)}, {"default_lat", MapDecimal(lat)}});
}

std::string MapCallScript(std::string_view name) {
  if (!IsIdentifier(name)) return {};
  const std::string n(name);
  // A failing page function fails alone: the statements after it still run.
  return "try{if(typeof " + n + "==='function')" + n + "();}catch(e){}";
}

bool MapScriptBatch::Add(const std::string& statement) {
  const bool first = m_script.empty();
  if (first) m_script = kSetterScript;
  m_script += statement;
  m_script += '\n';
  return first;
}

std::string MapScriptBatch::Take() { return std::exchange(m_script, {}); }
