#pragma once
// The millisecond tick that pacing runs on: a steady clock that wraps at
// 2^32 ms like the recorder-era tick count. Differences are taken through
// TickMs::Since so the wrap does no harm.

#include <chrono>
#include <cstdint>

#include "common/TimeUnits.h"

using Tick = TickMs;

inline Tick TickNow() {
  using namespace std::chrono;
  return Tick(std::uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count()));
}

// Where a pacer reads the time; tests put a clock of their own here.
using TickSource = Tick (*)();
