/*
 * Counts each read request and, when a pace is set, puts the calling thread to sleep for the
 * matching time. Settings and counters are separate process-wide atomics, so no lock is taken.
 */
#include "platform/ReadPacing.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {
std::atomic<std::int64_t> g_latencyUs{0};
std::atomic<std::int64_t> g_bytesPerSecond{0};
std::atomic<std::int64_t> g_requests{0};
std::atomic<std::int64_t> g_bytes{0};
}  // namespace

void SetReadPace(const ReadPace& pace) {
  g_latencyUs.store(pace.latencyUs);
  g_bytesPerSecond.store(pace.bytesPerSecond);
}

void PaceRead(std::size_t length) {
  g_requests.fetch_add(1, std::memory_order_relaxed);
  g_bytes.fetch_add(std::int64_t(length), std::memory_order_relaxed);
  const std::int64_t latency = g_latencyUs.load(std::memory_order_relaxed);
  const std::int64_t rate = g_bytesPerSecond.load(std::memory_order_relaxed);
  if (latency <= 0 && rate <= 0) return;
  // With latency 500, rate 20000000 and 65536 bytes, this gives 500 + 3276 = 3776 microseconds.
  const std::int64_t us = latency + (rate > 0 ? std::int64_t(length) * 1000000 / rate : 0);
  std::this_thread::sleep_for(std::chrono::microseconds(us));
}

ReadCounts ReadCountsSoFar() { return {g_requests.load(), g_bytes.load()}; }
