/*
 * Turns a fixed-offset hexadecimal text record into numbers in physical units. Required fields are
 * all read and checked before any is converted, so one bad digit rejects the whole record, while a
 * bad optional field only becomes 0.
 */
#include "engine/storage/ObdRecord.h"

#include "engine/storage/HexField.h"

namespace {

// -1 when the field's digits are not all there or not all hexadecimal.
long Field(const std::uint8_t* record, std::size_t size, std::size_t offset, std::size_t digits) {
  const auto v = HexField(record, size, offset, digits);
  // The widest field read here has four digits, at most 65535, so -1 cannot be mistaken for a
  // value.
  return v ? long(*v) : -1;
}

}  // namespace

bool DecodeObdRecord(const std::uint8_t* record, std::size_t size, TimeSeconds chunkTime, ObdRecord* out) {
  *out = ObdRecord{};
  if (!record || size < kObdMinRecordSize) return false;
  const long speed = Field(record, size, 4, 2);
  const long rpm = Field(record, size, 6, 4);
  const long load = Field(record, size, 10, 2);
  const long battery = Field(record, size, 12, 2);
  const long coolant = Field(record, size, 14, 2);
  const long throttle = Field(record, size, 16, 2);
  const long status = Field(record, size, 18, 2);
  if (speed < 0 || rpm < 0 || load < 0 || battery < 0 || coolant < 0 || throttle < 0 || status < 0) return false;

  ObdRecord r;
  r.time = chunkTime;
  r.speed = std::int32_t(speed);
  r.engineSpeed = std::int32_t(rpm);
  r.engineLoad = std::int32_t(load);
  // Digits "26" are 38, giving 13.8 V.
  r.batteryVoltage = double(battery + 100) / 10.0;
  // The offset lets an unsigned field carry temperatures below zero: "7D" is 125, giving 85, and
  // "00" gives -40.
  r.coolantTemperature = std::int32_t(coolant - 40);
  r.throttle = std::int32_t(throttle);
  r.status = std::uint32_t(status);
  // Each optional field stands alone: a 24-byte record yields maf but leaves distance and
  // fuelEconomy 0.
  if (size > kObdMinRecordSize) {
    const long maf = Field(record, size, 20, 2);
    const long distance = Field(record, size, 22, 4);
    const long economy = Field(record, size, 26, 2);
    r.maf = maf < 0 ? 0 : std::int32_t(maf * 3);
    r.distance = distance < 0 ? 0 : std::int32_t(distance);
    r.fuelEconomy = economy < 0 ? 0 : double(economy) / 10.0;
  }
  *out = r;
  return true;
}
