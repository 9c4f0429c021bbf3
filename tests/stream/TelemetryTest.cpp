#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

#include "engine/storage/ObdRecord.h"
#include "engine/source/RmcSentence.h"

namespace {

ObdRecord Decode(const std::string& digits, bool* ok = nullptr) {
  std::string record("\0\0\0\x04", 4);
  record += digits;
  ObdRecord r;
  const bool good = DecodeObdRecord(reinterpret_cast<const std::uint8_t*>(record.data()), record.size(), 1000, &r);
  if (ok) *ok = good;
  return r;
}

}  // namespace

TEST(ObdRecordTest, DecodesEveryFieldInItsUnit) {
  const ObdRecord r = Decode("3C0BB8281E3C5000");
  EXPECT_EQ(r.time, 1000);
  EXPECT_EQ(r.speed, 60);
  EXPECT_EQ(r.engineSpeed, 3000);
  EXPECT_EQ(r.engineLoad, 40);
  EXPECT_DOUBLE_EQ(r.batteryVoltage, 13.0);
  EXPECT_EQ(r.coolantTemperature, 20);
  EXPECT_EQ(r.throttle, 80);
  EXPECT_EQ(r.status, 0u);
  // A 20-byte record has no optional fields.
  EXPECT_EQ(r.maf, 0);
  EXPECT_EQ(r.distance, 0);
  EXPECT_DOUBLE_EQ(r.fuelEconomy, 0);

  const ObdRecord full = Decode("00000000320000808A04D2");  // MAF and distance, no economy
  EXPECT_DOUBLE_EQ(full.batteryVoltage, 15.0);
  EXPECT_EQ(full.coolantTemperature, -40);
  EXPECT_EQ(full.status, unsigned(kObdEmergencyBraking));
  EXPECT_EQ(full.maf, 0x8A * 3);
  EXPECT_EQ(full.distance, 0x04D2);
  EXPECT_DOUBLE_EQ(full.fuelEconomy, 0);  // its digits are missing
}

TEST(ObdRecordTest, ShortOrDamagedRecordsAreRefusedWithoutReadingPastThem) {
  struct Case {
    std::string digits;
    bool ok;
    int maf;
  };
  const Case cases[] = {
      {"3C0BB8281E3C50", false, 0},             // shorter than the required fields
      {"", false, 0},
      {"3C0BB8281E3CZZ00", false, 0},           // a required digit is not hexadecimal
      {"3c0bb8281e3c5000", true, 0},            // lower case is taken
      {"3C0BB8281E3C50000A", true, 30},         // MAF only
      {std::string("3C0BB8281E3C50000A\0\0", 20), true, 30},  // padding after the digits
      {"3C0BB8281E3C5050", true, 0},            // status 0x50: cruise and brake on, neither valid
  };
  for (const Case& c : cases) {
    bool ok = false;
    const ObdRecord r = Decode(c.digits, &ok);
    EXPECT_EQ(ok, c.ok) << c.digits;
    EXPECT_EQ(r.maf, c.maf) << c.digits;
    if (!c.ok) {
      EXPECT_EQ(r.time, 0) << c.digits;
    }
  }
  // The size given is the limit, whatever follows in memory.
  const std::uint8_t bytes[] = {0, 0, 0, 4, '3', 'C', '0', 'B', 'B', '8', '2', '8', '1', 'E', '3', 'C', '5', '0'};
  ObdRecord r;
  EXPECT_FALSE(DecodeObdRecord(bytes, sizeof bytes, 1, &r));
}

TEST(RmcSentenceTest, ParsesValidFixesAndRefusesTheRest) {
  struct Case {
    const char* text;
    bool ok;
    double lat, lon, kmh, course;
  };
  const Case cases[] = {
      {"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A", true, 48.1173, 11.516667, 41.4848,
       84.4},
      {"$GNRMC,123519,A,4807.038,S,01131.000,W,5,,230394,,,A*6A", true, -48.1173, -11.516667, 9.26, 0},
      // Both present: the GPS-only one counts.
      {"$GNRMC,1,A,1000.000,N,02000.000,E,0,0,,*00$GPRMC,1,A,4807.038,N,01131.000,E,0,0,,*00", true, 48.1173,
       11.516667, 0, 0},
      {"junk before $GPRMC,123519,A,4807.038,N,01131.000,E,0,90,230394,,,A*6A", true, 48.1173, 11.516667, 0, 90},
      {"$GPRMC,123519,V,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A", false},  // no fix
      {"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,,,N*6A", false},      // mode: not valid
      {"$GPRMC,123519,A,48007.038,N,01131.000,E,022.4,084.4,230394,,,A*6A", false},     // three digits before the point
      {"$GPRMC,123519,A,,N,01131.000,E,022.4,084.4,230394,,,A*6A", false},              // empty latitude
      {"$GPRMC,123519,A,4807.038,N,1131.000,E,022.4,084.4,230394,,,A*6A", false},       // short longitude
      {"$GPRMC,123519,A,4867.038,N,01131.000,E,022.4,084.4,230394,,,A*6A", false},      // 67 minutes
      {"$GPRMC,123519,A,9100.000,N,01131.000,E,022.4,084.4,230394,,,A*6A", false},      // beyond a pole
      {"$GPRMC,123519,A,4807.038,N,18100.000,W,022.4,084.4,230394,,,A*6A", false},
      {"$GPRMC,123519,A,4807.038,X,01131.000,E,022.4,084.4,230394,,,A*6A", false},
      {"$GPRMC,123519,A,4807.038,N,01131.000,E,1x,084.4,230394,,,A*6A", false},         // speed not a number
      {"$GPRMC,123519,A,4807.038,N,01131.000,E*6A", false},                             // too few fields
      {"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394", false},             // no checksum mark
      {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47", false},
      {"", false},
  };
  for (const Case& c : cases) {
    double lat = 0, lon = 0, kmh = 0, course = 0;
    const bool ok = ParseRmcSentence(c.text, &lat, &lon, &kmh, &course);
    EXPECT_EQ(ok, c.ok) << c.text;
    if (!ok || !c.ok) continue;
    EXPECT_NEAR(lat, c.lat, 5e-7) << c.text;
    EXPECT_NEAR(lon, c.lon, 5e-7) << c.text;
    EXPECT_NEAR(kmh, c.kmh, 1e-9) << c.text;
    EXPECT_NEAR(course, c.course, 1e-9) << c.text;
  }
}

TEST(RmcSentenceTest, IgnoresTheLocaleAndNeverReadsPastTheText) {
  // A decimal comma in the user's locale must not change the numbers.
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = old ? old : "C";
  const bool haveComma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
  double lat = 0, kmh = 0;
  EXPECT_TRUE(ParseRmcSentence("$GPRMC,1,A,4807.038,N,01131.000,E,5.0,1.5,230394,,,A*00", &lat, nullptr, &kmh, nullptr));
  EXPECT_NEAR(lat, 48.1173, 5e-7);
  EXPECT_NEAR(kmh, 9.26, 1e-9);
  std::setlocale(LC_NUMERIC, saved.c_str());
  if (!haveComma) GTEST_LOG_(INFO) << "no locale with a decimal comma installed; checked in C only";

  // A trailer's 160-byte text without a terminator, cut in the middle of the sentence.
  const std::string full = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A";
  for (std::size_t n = 0; n <= full.find('*'); ++n) {
    const std::string cut = full.substr(0, n);
    EXPECT_FALSE(ParseRmcSentence(std::string_view(cut), nullptr, nullptr, nullptr, nullptr)) << n;
  }
}
