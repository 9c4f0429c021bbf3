/*
 * Turns vehicle-data records into CSV rows and subtitle cues as plain strings, keeping nothing
 * between calls. Both paths build their numbers with the same small helpers. The table keeps the
 * recorded units and shifts only the time, while the cues convert speed and temperature and take
 * no time offset.
 */
#include "engine/export/TelemetryText.h"

#include <algorithm>
#include <charconv>

#include "engine/storage/VehicleUnits.h"

namespace {

// Never cuts: a text already as wide as asked comes back whole.
std::string Padded(std::string s, int width) {
  if (int(s.size()) < width) s.insert(0, std::size_t(width) - s.size(), ' ');
  return s;
}

// printf's "%<width>d" and "%<width>.1f" without the locale.
std::string Int(long long v, int width = 0) { return Padded(std::to_string(v), width); }
std::string Fixed1(double v, int width = 0) {
  char buf[64];
  // to_chars writes no terminating null, so the string must end at r.ptr.
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 1);
  return Padded(std::string(buf, r.ptr), width);
}
// printf's "%0<width>d" for values >= 0.
std::string Zeros(long long v, std::size_t width) {
  std::string s = std::to_string(v);
  if (s.size() < width) s.insert(0, width - s.size(), '0');
  return s;
}

// 3725042 ms gives 01:02:05,042. Hours do not wrap, so from 100 on they take three digits. Zeros
// needs values >= 0, which TelemetryCues ensures by holding its start at zero or later.
std::string Clock(long long ms) {
  return Zeros(ms / 3600000, 2) + ":" + Zeros(ms / 60000 % 60, 2) + ":" + Zeros(ms / 1000 % 60, 2) + "," +
         Zeros(ms % 1000, 3);
}

std::string Quoted(const std::string& s) { return "\"" + s + "\","; }

// Without the valid bit the cell stays empty, so an unknown state is not written as off.
const char* OnOff(std::uint32_t status, std::uint32_t valid, std::uint32_t on, const char* yes, const char* no) {
  if (!(status & valid)) return "";
  return (status & on) ? yes : no;
}
}  // namespace

std::string TelemetryTableHeader() {
  // The columns must stay in the order in which TelemetryTableRow writes them.
  return "\"Date\",\"Time\",\"Speed(Km/h)\",\"RPM\",\"Engine Loading(%)\",\"Battery Voltage(V)\","
         "\"Engine Temperature(C)\",\"Throttle Position(%s)\",\"Status\",\"DTC\",\"Cruise\",\"Clutch\",\"Brake\","
         "\"MAF\",\"Distance(Km)\",\"Average Fuel Economy(Km/L)\"\r\n";
}

std::string TelemetryTableRow(const ObdRecord& r, TimeSeconds timeOffset) {
  const std::uint32_t s = r.status;
  std::string row = FormatCardTime(r.time + timeOffset, "\"%Y-%m-%d\",\"%H:%M:%S\",");
  row += Quoted(Int(r.speed)) + Quoted(Int(r.engineSpeed)) + Quoted(Int(r.engineLoad)) +
         Quoted(Fixed1(r.batteryVoltage, 2)) + Quoted(Int(r.coolantTemperature)) + Quoted(Int(r.throttle));
  row += Quoted((s & kObdEmergencyBraking) ? "Emergency Braking" : "Normal");
  row += Quoted((s & kObdTroubleCode) ? "DTC ON" : "Normal");
  row += Quoted(OnOff(s, kObdCruiseValid, kObdCruiseOn, "Cruise Control ON", "Cruise Control OFF"));
  row += Quoted(OnOff(s, kObdClutchValid, kObdClutchPressed, "Clutch ON", "Clutch OFF"));
  row += Quoted(OnOff(s, kObdBrakeValid, kObdBrakeOn, "Brake ON", "Brake OFF"));
  // The last column is quoted by hand because Quoted would add a comma after it.
  row += Quoted(Int(r.maf)) + Quoted(Int(r.distance)) + "\"" + Fixed1(r.fuelEconomy) + "\"\r\n";
  return row;
}

std::string TelemetryCues(const std::vector<ObdRecord>& records, int firstNumber, std::int64_t startMs,
                          std::int64_t spanMs, const TelemetryUnits& units) {
  // Also keeps the division by the record count below from dividing by zero.
  if (records.empty()) return {};
  // A long stretch without a record shows the last one for five seconds at most.
  const long long d = std::clamp<long long>(spanMs, 1, 5000);
  // Two records over 1000 ms get 999 / 2 = 499 ms each, so the last cue ends 998 ms after the
  // start, still inside the span.
  const long long each = (d - 1) / static_cast<long long>(records.size());
  long long start = std::max<long long>(0, startMs);
  const SpeedUnit& unit = SpeedUnitOf(units.speedUnit);
  const bool fahrenheit = units.temperatureUnit == 1;
  std::string out;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const ObdRecord& r = records[i];
    out += std::to_string(firstNumber + int(i)) + "\r\n" + Clock(start) + " --> ";
    // Moved on between the two clock texts, so a cue starts exactly where the one before it ended.
    start += each;
    out += Clock(start) + "\r\n";
    const int temperature = ShownTemperature(r.coolantTemperature, fahrenheit);
    out += "Speed: " + Fixed1(r.speed * unit.factor, 3) + " " + unit.text + "       RPM: " + Int(r.engineSpeed) +
           "\r\n";
    out += "Engine Loading: " + Int(r.engineLoad, 2) + "%    Battery Voltage: " + Fixed1(r.batteryVoltage, 2) +
           " V\r\n";
    out += "Engine Temperature: " + Int(temperature, 2) + " " + (fahrenheit ? "F" : "C") + "\r\n";
    out += "Throttle Position: " + Int(r.throttle, 2) + "%\t" +
           ((r.status & kObdEmergencyBraking) ? "Emergency Braking" : "") + "\r\n\r\n";
  }
  return out;
}
