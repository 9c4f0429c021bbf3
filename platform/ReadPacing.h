#pragma once
// Reads at a card reader's pace, for measuring: every read request of a
// BlockDevice then waits a fixed latency plus its length at a capped
// throughput, as a card in a USB reader would make it wait. Off (no cost)
// unless a benchmark turns it on; the counters run either way.
//
// Any thread; the setting holds for the whole process.

#include <cstddef>
#include <cstdint>

struct ReadPace {
  std::int64_t latencyUs = 0;     // per request
  std::int64_t bytesPerSecond = 0;  // 0: no throughput cap
};

void SetReadPace(const ReadPace& pace);
// Waits as the pace asks for a request of `length` bytes and counts it.
void PaceRead(std::size_t length);

struct ReadCounts {
  std::int64_t requests = 0;
  std::int64_t bytes = 0;
};
ReadCounts ReadCountsSoFar();
