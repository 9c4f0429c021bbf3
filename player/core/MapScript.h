#pragma once
// The script text that drives the map page: the element values written into
// its hidden inputs and calls of its functions by name. A fix makes a few
// statements; MapScriptBatch joins every statement of one turn of the event
// loop into one program, so the page host runs one script for many fixes.
//
// The statements work on any page that keeps the element ids, the built-in
// one or a "mapdlg.htm" of the user's: an element or function the page lacks
// is passed over without an error.

#include <string>
#include <string_view>

#include "player/core/MapView.h"

// "%f" of a number, always with a '.' whatever the process locale.
std::string MapDecimal(double value);
// Writes all nine values of `e`.
std::string MapElementsScript(const MapElements& e);
// Writes default_lng and default_lat, once per loaded document.
std::string MapDefaultCentreScript(double lng, double lat);
// Calls the page function `name` without arguments; empty for a name that
// is not a plain identifier (nothing else ever reaches the page).
std::string MapCallScript(std::string_view name);

class MapScriptBatch {
 public:
  // True for the first statement since the last Take: the caller then
  // schedules one flush.
  bool Add(const std::string& statement);
  // The joined program; the batch is empty afterwards.
  std::string Take();
  bool Empty() const { return m_script.empty(); }

 private:
  std::string m_script;
};
