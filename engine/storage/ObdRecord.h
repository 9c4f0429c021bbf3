#pragma once
// The vehicle's diagnostic data as the recorder writes it into a channel's
// stream (record type 4): upper-case hexadecimal digits after the 4-byte
// record header, most significant digit first.
//
//   bytes  4-5 speed km/h      6-9 engine rpm    10-11 engine load %
//         12-13 battery (v+100)/10 V             14-15 coolant v-40 degC
//         16-17 throttle %    18-19 status bits
//         20-21 MAF v*3      22-25 distance km  26-27 fuel economy v/10 km/l
//
// The last three fields are optional: a record too short for a field's
// digits leaves it 0.

#include <cstddef>
#include <cstdint>

#include "engine/storage/CardTime.h"

enum ObdStatusBits : std::uint32_t {
  kObdTroubleCode = 1u << 0,
  kObdCruiseValid = 1u << 1,
  kObdClutchValid = 1u << 2,
  kObdBrakeValid = 1u << 3,
  kObdCruiseOn = 1u << 4,
  kObdClutchPressed = 1u << 5,
  kObdBrakeOn = 1u << 6,
  kObdEmergencyBraking = 1u << 7,
};

struct ObdRecord {
  TimeSeconds time = 0;  // chunk time of the record; 0: no record
  std::int32_t speed = 0;             // km/h
  std::int32_t engineSpeed = 0;       // revolutions per minute
  std::int32_t engineLoad = 0;        // percent
  double batteryVoltage = 0;          // volts
  std::int32_t coolantTemperature = 0;  // degrees Celsius
  std::int32_t throttle = 0;          // percent
  std::uint32_t status = 0;           // ObdStatusBits
  std::int32_t maf = 0;               // air mass flow
  std::int32_t distance = 0;          // km
  double fuelEconomy = 0;             // km per litre
};

// Record bytes from the header on, and their count: the size of the packet.
constexpr std::size_t kObdMinRecordSize = 20;  // header and the seven required fields
constexpr std::size_t kObdFullRecordSize = 28;

// Fills `out` from the record. False (and `out` cleared, time 0) when the
// record is shorter than its required fields or a required digit is not
// hexadecimal. Never reads past `size` bytes. Any thread.
[[nodiscard]] bool DecodeObdRecord(const std::uint8_t* record, std::size_t size, TimeSeconds chunkTime, ObdRecord* out);
