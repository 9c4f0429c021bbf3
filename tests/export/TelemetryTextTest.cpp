/*
 * Checks the two texts made from decoded OBD records: rows of a quoted table and numbered subtitle
 * cues. Decode turns a string of hex digits into an ObdRecord, which the tests pass to
 * TelemetryTableRow or TelemetryCues. The results are mostly compared as whole strings, so
 * spacing, tabs and CRLF line ends count as much as the values.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/export/TelemetryText.h"
#include "tests/support/TempDir.h"

namespace {
constexpr TimeSeconds kPartStart = 1778745600;  // 2026-05-14 08:00:00 UTC

ObdRecord Decode(const char* digits, TimeSeconds time) {
  // The length 4 is needed: without it the string would end at the first zero byte and the prefix
  // would be empty.
  std::string record = std::string("\0\0\0\4", 4) + digits;
  ObdRecord r;
  // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot be used in a
  // function that returns a record.
  EXPECT_TRUE(DecodeObdRecord(reinterpret_cast<const std::uint8_t*>(record.data()), record.size(), time, &r));
  return r;
}
}  // namespace

TEST(TelemetryText, TableHasTheRecordersHeaderAndOneRowPerRecord) {
  EXPECT_EQ(TelemetryTableHeader(),
            "\"Date\",\"Time\",\"Speed(Km/h)\",\"RPM\",\"Engine Loading(%)\",\"Battery Voltage(V)\","
            "\"Engine Temperature(C)\",\"Throttle Position(%s)\",\"Status\",\"DTC\",\"Cruise\",\"Clutch\","
            "\"Brake\",\"MAF\",\"Distance(Km)\",\"Average Fuel Economy(Km/L)\"\r\n");
  struct Case {
    const char* digits;
    const char* row;
  };
  // Two digits make a byte. In the last case 32 is 50 and gives 15.0 V (10 V plus a tenth for each
  // unit), the first FF is 255 less 40, so 215 C, 21 is 33 times 3, so MAF 99, and 0A00 is 2560.
  // The shorter records end before MAF, and those last columns read 0.
  const Case cases[] = {
      {"3C0BB8281E3C5000",  // status 0x50: cruise and brake on, neither valid
       "\"2026-05-14\",\"09:00:05\",\"60\",\"3000\",\"40\",\"13.0\",\"20\",\"80\",\"Normal\",\"Normal\",\"\",\"\","
       "\"\",\"0\",\"0\",\"0.0\"\r\n"},
      {"000000000000005E",  // 0x5E: cruise on, clutch off, brake on, all valid
       "\"2026-05-14\",\"09:00:05\",\"0\",\"0\",\"0\",\"10.0\",\"-40\",\"0\",\"Normal\",\"Normal\","
       "\"Cruise Control ON\",\"Clutch OFF\",\"Brake ON\",\"0\",\"0\",\"0.0\"\r\n"},
      {"6400000032FF6481210A00FF",  // braking, a trouble code, MAF 99, distance 2560, 25.5 km/l
       "\"2026-05-14\",\"09:00:05\",\"100\",\"0\",\"0\",\"15.0\",\"215\",\"100\",\"Emergency Braking\","
       "\"DTC ON\",\"\",\"\",\"\",\"99\",\"2560\",\"25.5\"\r\n"},
  };
  // The record's card time, 08:00:05 on the recorder's clock, plus the
  // offset: the same text in every zone, in summer too.
  for (const char* zone : {"UTC0", "CET-1CEST,M3.5.0,M10.5.0/3", "EST5EDT,M3.2.0,M11.1.0"}) {
    ScopedTimeZone tz(zone);
    // Converted while tz is in force, so both this step and the row's formatting run in the zone
    // under test. The offset of 3600 s turns 08:00:05 into 09:00:05.
    const TimeSeconds recorded = CardTimeToTime({226, 5, 14, 8, 0, 5});
    for (const Case& c : cases) EXPECT_EQ(TelemetryTableRow(Decode(c.digits, recorded), 3600), c.row) << zone;
  }
}

TEST(TelemetryText, CuesShareTheirPictureAndCoverTheGapToTheNext) {
  const ObdRecord a = Decode("3C0BB8281E3C5000", kPartStart + 2);
  const TelemetryUnits kmh;
  // Three records share a gap of 1000 ms that starts at 2000 ms. The cues stop 1 ms before the gap
  // ends, so each gets 999 / 3 = 333 ms, and numbering starts at the 4 passed in.
  EXPECT_EQ(TelemetryCues({a, a, a}, 4, 2000, 1000, kmh),
            "4\r\n00:00:02,000 --> 00:00:02,333\r\n"
            "Speed: 60.0 Km/h       RPM: 3000\r\nEngine Loading: 40%    Battery Voltage: 13.0 V\r\n"
            "Engine Temperature: 20 C\r\nThrottle Position: 80%\t\r\n\r\n"
            "5\r\n00:00:02,333 --> 00:00:02,666\r\n"
            "Speed: 60.0 Km/h       RPM: 3000\r\nEngine Loading: 40%    Battery Voltage: 13.0 V\r\n"
            "Engine Temperature: 20 C\r\nThrottle Position: 80%\t\r\n\r\n"
            "6\r\n00:00:02,666 --> 00:00:02,999\r\n"
            "Speed: 60.0 Km/h       RPM: 3000\r\nEngine Loading: 40%    Battery Voltage: 13.0 V\r\n"
            "Engine Temperature: 20 C\r\nThrottle Position: 80%\t\r\n\r\n");

  // Gaps are held to 5 s; the units follow the overlay's.
  const ObdRecord slow = Decode("0500000A3C3C0580", kPartStart + 3725);
  const TelemetryUnits imperial{1, 1, 0};
  // 3725000 ms is 01:02:05, and the 10000 ms gap is cut to 5000, less 1 ms. The units turn 5 km/h
  // into 3.1 and 20 C into 68 F.
  EXPECT_EQ(TelemetryCues({slow}, 1, 3725000, 10000, imperial),
            "1\r\n01:02:05,000 --> 01:02:09,999\r\n"
            "Speed: 3.1 Mile/h       RPM: 0\r\nEngine Loading: 10%    Battery Voltage: 16.0 V\r\n"
            "Engine Temperature: 68 F\r\nThrottle Position:  5%\tEmergency Braking\r\n\r\n");
  // A gap under the limit is used as it is: 960 ms ends the cue at 959.
  EXPECT_NE(TelemetryCues({slow}, 1, 3725000, 960, imperial).find("01:02:05,000 --> 01:02:05,959"),
            std::string::npos);
  EXPECT_EQ(TelemetryCues({}, 1, 0, 1000, kmh), "");
}
