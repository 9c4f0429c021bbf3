#pragma once
// The three clocks the engine passes between threads, each its own type so
// that one is never taken for another: card seconds (wall-clock seconds of a
// chunk on the card), stream microseconds (the time records inside a
// channel's stream) and the 32-bit millisecond tick the pacers run on.
// Construction and reading are explicit; comparisons are within a type only.

#include <compare>
#include <cstdint>

class CardSeconds {
 public:
  constexpr CardSeconds() = default;
  constexpr explicit CardSeconds(std::int64_t seconds) : m_seconds(seconds) {}
  [[nodiscard]] constexpr std::int64_t Count() const { return m_seconds; }
  constexpr auto operator<=>(const CardSeconds&) const = default;

 private:
  std::int64_t m_seconds = 0;
};

class StreamMicros {
 public:
  constexpr StreamMicros() = default;
  constexpr explicit StreamMicros(std::int64_t micros) : m_micros(micros) {}
  [[nodiscard]] constexpr std::int64_t Count() const { return m_micros; }
  // The low 32 bits, as pictures store them.
  [[nodiscard]] constexpr std::uint32_t Low32() const { return std::uint32_t(m_micros); }
  // The step from an earlier time read from the low 32 bits alone: the
  // unsigned difference taken as signed, so a step across a wrap of the low
  // bits is still the true step (up to 35 minutes either way).
  [[nodiscard]] constexpr std::int32_t StepSince(StreamMicros earlier) const {
    return std::int32_t(Low32() - earlier.Low32());
  }
  constexpr auto operator<=>(const StreamMicros&) const = default;

 private:
  std::int64_t m_micros = 0;
};

// A millisecond tick that wraps at 2^32 ms (49.7 days). Ordered only
// through the wrap-safe difference: plain < would be wrong across a wrap.
class TickMs {
 public:
  constexpr TickMs() = default;
  constexpr explicit TickMs(std::uint32_t ms) : m_ms(ms) {}
  [[nodiscard]] constexpr std::uint32_t Count() const { return m_ms; }
  // Milliseconds from an earlier tick; negative when `earlier` is later.
  [[nodiscard]] constexpr std::int32_t Since(TickMs earlier) const { return std::int32_t(m_ms - earlier.m_ms); }
  [[nodiscard]] constexpr bool IsBefore(TickMs other) const { return other.Since(*this) > 0; }
  [[nodiscard]] constexpr TickMs Plus(std::int32_t ms) const { return TickMs(m_ms + std::uint32_t(ms)); }
  constexpr bool operator==(const TickMs&) const = default;

 private:
  std::uint32_t m_ms = 0;
};
