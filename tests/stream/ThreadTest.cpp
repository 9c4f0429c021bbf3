#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "engine/thread/MyThread.h"
#include "tests/support/PollUntil.h"

namespace {

// A body that runs until stopped, or ignores the flag until released.
class Worker : public CMyThread {
 public:
  explicit Worker(bool ignoreFlag = false) : CMyThread("tov-test-worker-long-name"), m_ignoreFlag(ignoreFlag) {}
  ~Worker() override {
    m_release = true;
    Stop(kWaitForever);
  }

  std::atomic<int> bodies{0};     // bodies running now
  std::atomic<int> maxBodies{0};  // most at one time
  std::atomic<int> runs{0};
  std::atomic<bool> m_release{false};
  std::atomic<bool> stopSelf{false};
  char name[32] = {};

 protected:
  int Run() override {
    const int now = ++bodies;
    for (int seen = maxBodies.load(); seen < now && !maxBodies.compare_exchange_weak(seen, now);) {
    }
    ++runs;
    pthread_getname_np(pthread_self(), name, sizeof name);
    if (stopSelf) Stop(kWaitForever);  // must not wait for itself
    while ((m_ignoreFlag || IsRunning()) && !m_release) SleepWhileRunning(m_ignoreFlag ? 5 : 60000);
    --bodies;
    return 7;
  }

 private:
  bool m_ignoreFlag;
};

}  // namespace

TEST(ThreadTest, StopWakesASleepingBodyAndCollectsIt) {
  Worker w;
  EXPECT_FALSE(w.IsRunning());
  w.Stop(1000);  // never started: only clears the flag
  ASSERT_TRUE(w.Start());
  EXPECT_TRUE(w.IsRunning());
  EXPECT_TRUE(w.IsStarted());
  while (w.runs == 0) std::this_thread::yield();
  // The body sleeps for a minute; Stop must wake it, not wait it out.
  w.Stop(CMyThread::kWaitForever);
  EXPECT_FALSE(w.IsBodyAlive());
  EXPECT_FALSE(w.IsStarted());
  EXPECT_EQ(w.ExitCode(), 7);
  EXPECT_STREQ(w.name, "tov-test-worker");  // named, cut to what the system keeps
  // The same object starts again.
  ASSERT_TRUE(w.Start());
  w.Stop(CMyThread::kWaitForever);
  EXPECT_EQ(w.runs, 2);
}

TEST(ThreadTest, TimedOutStopNeverLetsASecondBodyRun) {
  Worker w(true);  // ignores its flag until released
  ASSERT_TRUE(w.Start());
  while (w.runs == 0) std::this_thread::yield();
  w.Stop(20);
  EXPECT_TRUE(w.IsBodyAlive());
  EXPECT_FALSE(w.IsRunning());
  // The old body still runs: a new start is refused, and a second stop does
  // not wait for it again, however long its time-out.
  EXPECT_FALSE(w.Start());
  auto second = std::async(std::launch::async, [&w] { w.Stop(3600 * 1000); });
  const bool returned = second.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
  w.m_release = true;  // also ends a second stop that waits after all
  second.wait();
  EXPECT_TRUE(returned) << "the second stop waited for the body";
  ASSERT_TRUE(PollUntil([&] { return !w.IsBodyAlive(); })) << "the released body ends";
  w.m_release = false;
  ASSERT_TRUE(w.Start());
  w.m_release = true;
  w.Stop(CMyThread::kWaitForever);
  EXPECT_EQ(w.maxBodies, 1);
  EXPECT_EQ(w.runs, 2);
}

TEST(ThreadTest, BodyMayStopItself) {
  Worker w;
  w.stopSelf = true;
  ASSERT_TRUE(w.Start());
  ASSERT_TRUE(PollUntil([&] { return !w.IsBodyAlive(); })) << "the body ends by itself";
  EXPECT_FALSE(w.IsRunning());
  w.Stop(CMyThread::kWaitForever);
  EXPECT_EQ(w.runs, 1);
}
