#pragma once
// The millisecond tick that pacing runs on: a steady clock that wraps at
// 2^32 ms like the recorder-era tick count. Differences are taken in
// unsigned arithmetic so the wrap does no harm.

#include <chrono>
#include <cstdint>

using Tick = std::uint32_t;

inline Tick TickNow() {
  using namespace std::chrono;
  return Tick(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Where a pacer reads the time; tests put a clock of their own here.
using TickSource = Tick (*)();
