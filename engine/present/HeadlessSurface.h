#pragma once
// A surface with no window, for tests and benchmarks: it counts what is
// presented, remembers each picture's times and an optional probe value,
// and keeps the newest picture (or the first `keep` pictures).

#include <functional>
#include <mutex>
#include <vector>

#include "engine/present/PictureSurface.h"
#include "engine/present/Tick.h"

class CHeadlessSurface : public CPictureSurface {
 public:
  struct Record {
    std::int64_t streamTime = 0;
    std::int64_t channelTime = 0;
    int probe = 0;          // what the probe read from the picture (0 without one)
    Tick tickMs;            // steady clock when it was presented
  };
  // Reads a value out of each picture on the video thread (a frame number
  // drawn into it, say). Set before the thread starts.
  using Probe = std::function<int(const QImage&)>;

  explicit CHeadlessSurface(Probe probe = {}, std::size_t keep = 0) : m_probe(std::move(probe)), m_keep(keep) {}

  void Present(const PresentedPicture& picture) override;
  void Clear() override;

  int PresentCount() const;
  int ClearCount() const;
  std::vector<Record> Records() const;
  PresentedPicture Latest() const;
  std::vector<PresentedPicture> Kept() const;
  void Reset();

 private:
  const Probe m_probe;
  const std::size_t m_keep;
  // Guarded by m_lock.
  mutable std::mutex m_lock;
  int m_presents = 0;
  int m_clears = 0;
  std::vector<Record> m_records;
  PresentedPicture m_latest;
  std::vector<PresentedPicture> m_kept;
};
