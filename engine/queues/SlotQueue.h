#pragma once
// A bounded queue of items made once and used again, between one producer
// and one consumer (the shape of ffplay's frame queue). The producer fills
// the item Writable gives and hands it over with Push; the consumer works on
// the item Readable gives and frees its slot with Pop, so an empty queue
// means every item pushed has been dealt with.
//
// Every wait ends after its time-out, and at once after Abort: the caller
// loops on its own stop condition. A null item means "none now" (the time-out
// passed or the queue was aborted); Aborted() tells which.
//
// A side that waits is woken only once the other has done `wakeAfter` items
// (pushed or popped), or emptied the queue, or waits for its emptying: a
// wake costs a system call and a thread switch, far more than an item.
//
// Init and Clear only while neither side uses the queue; the rest from the
// one producer and the one consumer, Abort from any thread.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <new>
#include <vector>

template <class Item>
class CSlotQueue {
 public:
  // Makes `count` items (at least 1); an equal count already made stays.
  // Empties the queue and clears an abort. False when memory is short.
  [[nodiscard]] bool Init(std::size_t count, std::size_t wakeAfter = 1) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (count == 0) count = 1;
    m_wakeAfter = std::clamp<std::size_t>(wakeAfter, 1, count);
    if (m_items.size() != count) {
      try {
        std::vector<Item>(count).swap(m_items);
      } catch (const std::bad_alloc&) {
        m_items.clear();
        return false;
      }
    }
    m_read = m_count = 0;
    m_aborted = false;
    return true;
  }

  // Producer: the next free item, once one is free.
  [[nodiscard]] Item* Writable(int timeoutMs) {
    std::unique_lock<std::mutex> lock(m_lock);
    if (!WaitLocked(lock, timeoutMs, m_producerWaits, [&] { return m_count < m_items.size(); })) return nullptr;
    return &m_items[(m_read + m_count) % m_items.size()];
  }
  // Producer: the item Writable gave is the consumer's now.
  void Push() {
    bool wake = false;
    {
      std::lock_guard<std::mutex> lock(m_lock);
      if (m_aborted || m_count == m_items.size()) return;
      ++m_count;
      wake = m_consumerWaits && m_count >= m_wakeAfter;
    }
    if (wake) m_changed.notify_all();
  }

  // Consumer: the oldest item pushed and not popped.
  [[nodiscard]] Item* Readable(int timeoutMs) {
    std::unique_lock<std::mutex> lock(m_lock);
    if (!WaitLocked(lock, timeoutMs, m_consumerWaits, [&] { return m_count > 0; })) return nullptr;
    return &m_items[m_read];
  }
  // Consumer: done with the item Readable gave.
  void Pop() {
    bool wake = false;
    {
      std::lock_guard<std::mutex> lock(m_lock);
      if (m_count == 0) return;
      m_read = (m_read + 1) % m_items.size();
      --m_count;
      wake = m_producerWaits && (m_count == 0 || m_items.size() - m_count >= m_wakeAfter);
    }
    if (wake) m_changed.notify_all();
  }

  // Producer: true once the consumer has popped every item pushed.
  [[nodiscard]] bool WaitEmpty(int timeoutMs) {
    std::unique_lock<std::mutex> lock(m_lock);
    // The consumer may sleep on fewer than wakeAfter items.
    if (m_consumerWaits && m_count > 0) m_changed.notify_all();
    return WaitLocked(lock, timeoutMs, m_producerWaits, [&] { return m_count == 0; });
  }

  // Wakes both sides; no wait waits again until Init. What was pushed stays
  // until Clear (the consumer may still be working on an item).
  void Abort() {
    {
      std::lock_guard<std::mutex> lock(m_lock);
      m_aborted = true;
    }
    m_changed.notify_all();
  }
  // Forgets every item pushed; the abort stays.
  void Clear() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_read = m_count = 0;
  }
  [[nodiscard]] bool Aborted() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_aborted;
  }

 private:
  // `waits` is the waiting side's flag, set while it sleeps.
  template <class Ready>
  bool WaitLocked(std::unique_lock<std::mutex>& lock, int timeoutMs, bool& waits, Ready ready) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!m_aborted && !m_items.empty() && !ready()) {
      waits = true;
      const bool late = m_changed.wait_until(lock, deadline) == std::cv_status::timeout;
      waits = false;
      if (late) break;
    }
    return !m_aborted && !m_items.empty() && ready();
  }

  // Guarded by m_lock; an item's contents belong to the side that holds it
  // (the producer between Writable and Push, the consumer between Readable
  // and Pop).
  mutable std::mutex m_lock;
  std::condition_variable m_changed;  // signalled by Push, Pop and Abort
  std::vector<Item> m_items;
  std::size_t m_read = 0;   // the oldest item pushed
  std::size_t m_count = 0;  // items pushed and not popped
  std::size_t m_wakeAfter = 1;
  bool m_producerWaits = false;
  bool m_consumerWaits = false;
  bool m_aborted = false;
};
