#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/queues/ABuffer2.h"
#include "engine/queues/SlotQueue.h"
#include "engine/queues/VBuffer2.h"
#include "engine/thread/MyThread.h"
#include "tests/support/PollUntil.h"

namespace {

constexpr std::size_t kRing = 1 << 16;
constexpr std::uint32_t kMaxPacket = 4096;

// Writes `n` bytes of `fill` through Reserve and pushes them as one record.
bool PushBytes(CBuffer& q, MediaPacket* cursor, std::int32_t type, std::uint32_t n, std::uint8_t fill) {
  cursor->size = 0;
  std::uint8_t* at = q.Reserve(cursor, n);
  if (!at) return false;
  std::memset(at, fill, n);
  cursor->size = n;
  cursor->type = type;
  cursor->time = CardSeconds(fill);
  return q.Push(cursor);
}

std::vector<std::int32_t> PopTypes(CBuffer& q) {
  std::vector<std::int32_t> types;
  MediaPacket p;
  while (q.Pop(&p)) types.push_back(p.type);
  return types;
}

class Producer : public CMyThread {
 public:
  Producer(CVBuffer2& q, int pushes) : CMyThread("tov-test-prod"), m_q(q), m_pushes(pushes) {}
  ~Producer() override { Stop(kWaitForever); }
  std::atomic<int> pushed{0};

 protected:
  int Run() override {
    MediaPacket cursor;
    m_q.Flush(&cursor);
    for (int i = 0; i < m_pushes && IsRunning(); ++i) {
      cursor.size = 0;
      std::uint8_t* at = m_q.Reserve(&cursor, 16);
      if (!at) break;
      std::memset(at, i, 16);
      cursor.size = 16;
      cursor.type = kPacketMark;
      m_q.Push(&cursor, this);
      ++pushed;
    }
    return 0;
  }

 private:
  CVBuffer2& m_q;
  int m_pushes;
};

}  // namespace

TEST(QueueTest, FirstRecordIsKeptAsPlaceholderAndPopKeepsTheRecordInUse) {
  CVBuffer2 q;
  ASSERT_TRUE(q.Init(kRing, kMaxPacket, true));
  MediaPacket cursor;
  q.Flush(&cursor);
  ASSERT_TRUE(PushBytes(q, &cursor, kPacketMark, 100, 1));
  EXPECT_EQ(q.Count(), 2);  // placeholder and packet
  ASSERT_TRUE(PushBytes(q, &cursor, kPacketMark, 100, 2));
  MediaPacket p;
  ASSERT_TRUE(q.Pop(&p));
  EXPECT_EQ(p.time.Count(), 1);  // the placeholder never reaches the consumer
  EXPECT_EQ(p.data[0], 1);
  EXPECT_EQ(q.Count(), 2);  // the popped record stays first while in use
  ASSERT_TRUE(q.Pop(&p));
  EXPECT_EQ(p.time.Count(), 2);
  EXPECT_FALSE(q.Pop(&p));  // only the record in use was left
  EXPECT_EQ(q.Count(), 0);
  EXPECT_EQ(q.UsedBytes(), 0u);
}

TEST(QueueTest, InitKeepsALargerRing) {
  CABuffer2 q;
  ASSERT_TRUE(q.Init(kRing * 2, kMaxPacket, true));
  const std::uint8_t* ring = q.RingBase();
  ASSERT_TRUE(q.Init(kRing, kMaxPacket, false));
  EXPECT_EQ(q.RingBase(), ring);
  EXPECT_EQ(q.RingSize(), kRing * 2);
  EXPECT_FALSE(q.IsBlocking());
}

TEST(QueueTest, FullVideoQueueHoldsTheProducerUntilPopOrRelease) {
  for (const bool release : {false, true}) {
    SCOPED_TRACE(release ? "release" : "pop");
    CVBuffer2 q(8);
    ASSERT_TRUE(q.Init(kRing, kMaxPacket, true));
    Producer producer(q, 20);
    ASSERT_TRUE(producer.Start());
    // The producer stops at the record limit: list full, nothing taken.
    ASSERT_TRUE(PollUntil([&] { return q.Count() >= 8; })) << "the queue fills";
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(q.Count(), 8) << "release " << release;
    EXPECT_TRUE(producer.IsBodyAlive());
    if (release) {
      q.Release();  // no push waits from now on
      EXPECT_TRUE(PollUntil([&] { return !producer.IsBodyAlive(); })) << "the producer ends after the release";
    } else {
      MediaPacket p;
      int popped = 0;
      EXPECT_TRUE(PollUntil([&] {
        while (q.Pop(&p)) {
          EXPECT_EQ(p.data[0], popped);  // in order, bytes intact
          ++popped;
        }
        return !producer.IsBodyAlive() && q.Count() <= 1;
      })) << "the producer ends once all is taken: " << popped;
      EXPECT_EQ(popped, 20);
    }
    producer.Stop(CMyThread::kWaitForever);
    EXPECT_EQ(producer.pushed, 20) << "release " << release;
  }
}

TEST(QueueTest, AStopEndsAProducerWaitingOnAFullQueue) {
  CVBuffer2 q(8);
  ASSERT_TRUE(q.Init(kRing, kMaxPacket, true));
  Producer producer(q, 20);
  ASSERT_TRUE(producer.Start());
  ASSERT_TRUE(PollUntil([&] { return q.Count() >= 8; })) << "the queue fills";
  // Nothing is popped and the queue is not released: only the running flag ends the wait.
  producer.Stop(5000);
  EXPECT_FALSE(producer.IsBodyAlive()) << "the stop gave up on a producer stuck in Push";
  EXPECT_LT(producer.pushed, 20);
  EXPECT_EQ(q.Count(), 8) << "the waiting packet is not forced into a full list";
}

TEST(QueueTest, AfterFlushOnlyAKeyPictureOpensTheGroup) {
  CVBuffer2 q;
  ASSERT_TRUE(q.Init(kRing, kMaxPacket, true));
  MediaPacket cursor;
  q.Flush(&cursor);
  EXPECT_EQ(q.GroupState(), -1);
  for (std::int32_t t : {kPacketNonKey, kPacketTime, kPacketObd}) PushBytes(q, &cursor, t, 40, 1);
  EXPECT_EQ(q.Count(), 0);
  // SPS opens the group; PPS and IDR are its key pictures; then the rest flows.
  for (std::int32_t t : {kPacketKey, kPacketKey, kPacketKey, kPacketTime, kPacketNonKey, kPacketObd, kPacketMark})
    PushBytes(q, &cursor, t, 40, 2);
  EXPECT_EQ(q.GroupState(), 2);
  EXPECT_EQ(PopTypes(q), (std::vector<std::int32_t>{kPacketKey, kPacketKey, kPacketKey, kPacketTime, kPacketNonKey,
                                                    kPacketObd, kPacketMark}));
  // A jump closes the group without dropping what waits.
  PushBytes(q, &cursor, kPacketTime, 40, 3);
  q.CloseGroup();
  PushBytes(q, &cursor, kPacketNonKey, 40, 4);
  EXPECT_EQ(PopTypes(q), std::vector<std::int32_t>{kPacketTime});
}

TEST(QueueTest, VideoTrimKeepsUpToTheLastGroupStart) {
  CVBuffer2 q;
  ASSERT_TRUE(q.Init(kRing, kMaxPacket, true));
  MediaPacket cursor;
  q.Flush(&cursor);
  for (std::int32_t t : {kPacketKey, kPacketKey, kPacketNonKey, kPacketGroupStart, kPacketKey, kPacketNonKey})
    PushBytes(q, &cursor, t, 40, std::uint8_t(t));
  MediaPacket p;
  ASSERT_TRUE(q.Pop(&p));
  q.Trim();
  EXPECT_EQ(PopTypes(q), (std::vector<std::int32_t>{kPacketKey, kPacketNonKey, kPacketGroupStart}));
  // After the trim pictures wait for the next key picture.
  PushBytes(q, &cursor, kPacketNonKey, 40, 9);
  PushBytes(q, &cursor, kPacketKey, 40, 9);
  EXPECT_EQ(PopTypes(q), std::vector<std::int32_t>{kPacketKey});
}

TEST(QueueTest, FullAudioQueueDropsItsOldestUnlessToldNotTo) {
  for (const bool noDrop : {false, true}) {
    CABuffer2 q(4);
    ASSERT_TRUE(q.Init(kRing, kMaxPacket, true));
    q.SetNoDrop(noDrop);
    MediaPacket cursor;
    q.Flush(&cursor);
    for (std::uint8_t i = 1; i <= 6; ++i) ASSERT_TRUE(PushBytes(q, &cursor, kPacketPcm, 64, i));
    std::vector<std::int64_t> times;
    MediaPacket p;
    while (q.Pop(&p)) times.push_back(p.time.Count());
    if (noDrop)
      EXPECT_EQ(times, (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6}));
    else
      EXPECT_EQ(times, (std::vector<std::int64_t>{5, 6}));  // the record in use counts too
  }
}

TEST(QueueTest, FlushDropsWaitingRecordsAndPlacesTheCursorAfterTheOneInUse) {
  CABuffer2 q;
  ASSERT_TRUE(q.Init(kRing, kMaxPacket, true));
  MediaPacket cursor;
  q.Flush(&cursor);
  EXPECT_EQ(cursor.data, q.RingBase());
  for (std::uint8_t i = 1; i <= 3; ++i) PushBytes(q, &cursor, kPacketPcm, 64, i);
  MediaPacket inUse;
  ASSERT_TRUE(q.Pop(&inUse));
  q.Flush(&cursor);
  EXPECT_EQ(cursor.data, inUse.data + inUse.size);
  EXPECT_EQ(cursor.size, 0u);
  EXPECT_EQ(q.UsedBytes(), 0u);
  MediaPacket p;
  EXPECT_FALSE(q.Pop(&p));
}

TEST(QueueTest, RingNeverHandsOutBytesStillInUse) {
  CVBuffer2 q;
  ASSERT_TRUE(q.Init(kRing, kMaxPacket, false));
  MediaPacket cursor;
  q.Flush(&cursor);
  // Fill the ring with 1 KiB records, consumer holding the first.
  int pushed = 0;
  while (PushBytes(q, &cursor, kPacketMark, 1024, std::uint8_t(pushed + 1))) ++pushed;
  ASSERT_GT(pushed, 50);
  MediaPacket inUse;
  ASSERT_TRUE(q.Pop(&inUse));
  EXPECT_EQ(inUse.data[0], 1);
  // The next record would wrap onto the record in use: refused until it is let go.
  cursor.size = 0;
  EXPECT_EQ(q.Reserve(&cursor, 1024), nullptr);
  MediaPacket p;
  ASSERT_TRUE(q.Pop(&p));
  std::uint8_t* at = q.Reserve(&cursor, 1024);
  ASSERT_NE(at, nullptr);
  EXPECT_EQ(at, q.RingBase());  // the wrap reuses the record let go
  EXPECT_TRUE(at + 1024 <= p.data || at >= p.data + p.size);
  for (std::uint32_t i = 0; i < p.size; ++i) ASSERT_EQ(p.data[i], 2);

  // Begun bytes move with the cursor when the ring's end comes.
  CABuffer2 a;
  ASSERT_TRUE(a.Init(4096, 1024, false));
  MediaPacket c2;
  a.Flush(&c2);
  c2.data += 4096 - 100;
  c2.size = 60;
  std::memset(c2.data, 0x5A, 60);
  std::uint8_t* more = a.Reserve(&c2, 200);
  ASSERT_EQ(c2.data, a.RingBase());
  EXPECT_EQ(more, c2.data + 60);
  EXPECT_EQ(c2.data[59], 0x5A);
}

TEST(QueueTest, BackwardReserveGoesBelowTheBegunBytesAndWrapsToTheTop) {
  CVBuffer2 q;
  ASSERT_TRUE(q.Init(kRing, kMaxPacket, false));
  MediaPacket cursor;
  q.Flush(&cursor);
  cursor.data += 3000;
  cursor.size = 8;
  std::memcpy(cursor.data, "begun-->", 8);
  std::uint8_t* below = q.Reserve(&cursor, -2000);
  EXPECT_EQ(below + 2000, cursor.data);
  cursor.data = below;
  cursor.size = 0;
  std::uint8_t* top = q.Reserve(&cursor, -2000);  // not enough room below
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top + 2000, cursor.data);
  EXPECT_GE(cursor.data, q.RingBase() + kRing / 2);
}

TEST(QueueTest, TrailerPacketsAreCopiesAndEndPacketsNeedNoPayload) {
  CVBuffer2 q;
  ASSERT_TRUE(q.Init(kRing, kMaxPacket, true));
  MediaPacket cursor;
  q.Flush(&cursor);
  PushBytes(q, &cursor, kPacketKey, 32, 1);
  std::uint8_t trailer[512];
  std::memset(trailer, 0xA5, sizeof trailer);
  MediaPacket t{trailer, 512, kPacketTrailer, 3};
  ASSERT_TRUE(q.Push(&t));
  std::memset(trailer, 0, sizeof trailer);  // the source reuses its trailer at once
  MediaPacket end{nullptr, 0, kPacketEnd};
  ASSERT_TRUE(q.Push(&end));
  MediaPacket p;
  ASSERT_TRUE(q.Pop(&p));
  ASSERT_TRUE(q.Pop(&p));
  ASSERT_EQ(p.type, kPacketTrailer);
  EXPECT_NE(p.data, trailer);
  EXPECT_EQ(p.param, 3);
  for (int i = 0; i < 512; ++i) ASSERT_EQ(p.data[i], 0xA5);
  ASSERT_TRUE(q.Pop(&p));
  EXPECT_EQ(p.type, kPacketEnd);
  EXPECT_EQ(p.data, nullptr);
}

// A small queue that wakes each side only after several items: every item
// still arrives once and in order, no wait runs out while the other side is
// busy (a lost wake would end one at its deadline), and the producer's wait
// for the emptying sees the consumer's last pop.
TEST(QueueTest, SlotQueueHandsOverEveryItemInOrderThroughBatchedWakes) {
  CSlotQueue<int> q;
  ASSERT_TRUE(q.Init(4, 3));
  constexpr int kItems = 2000;
  std::vector<int> got;
  std::atomic<int> lateReads{0};
  std::thread consumer([&] {
    while (int(got.size()) < kItems) {
      const int* item = q.Readable(kPollDeadlineMs);
      if (!item) {
        ++lateReads;
        return;
      }
      got.push_back(*item);
      q.Pop();
    }
  });
  int lateWrites = 0;
  for (int i = 0; i < kItems; ++i) {
    int* slot = q.Writable(kPollDeadlineMs);
    if (!slot) {
      ++lateWrites;
      break;
    }
    *slot = i;
    q.Push();
  }
  EXPECT_TRUE(q.WaitEmpty(kPollDeadlineMs)) << "the last items are taken though fewer than three wait";
  consumer.join();
  EXPECT_EQ(lateWrites + lateReads.load(), 0);
  ASSERT_EQ(int(got.size()), kItems);
  for (int i = 0; i < kItems; ++i) ASSERT_EQ(got[std::size_t(i)], i);
}

TEST(QueueTest, SlotQueueAbortEndsBothSidesWaitsAtOnce) {
  CSlotQueue<int> q;
  ASSERT_TRUE(q.Init(1));
  *q.Writable(0) = 7;
  q.Push();
  std::atomic<bool> producerBack{false}, consumerBack{false};
  std::thread producer([&] {
    EXPECT_EQ(q.Writable(kPollDeadlineMs), nullptr) << "full: no slot until the abort";
    producerBack = true;
  });
  CSlotQueue<int> empty;
  ASSERT_TRUE(empty.Init(2));
  std::thread consumer([&] {
    EXPECT_EQ(empty.Readable(kPollDeadlineMs), nullptr);
    consumerBack = true;
  });
  q.Abort();
  empty.Abort();
  EXPECT_TRUE(PollUntil([&] { return producerBack && consumerBack; }, kPollDeadlineMs / 2))
      << "the waits end with the abort, not their time-outs";
  producer.join();
  consumer.join();
  EXPECT_TRUE(q.Aborted());
  EXPECT_EQ(q.Readable(0), nullptr) << "an aborted queue hands out nothing";
  ASSERT_TRUE(q.Init(1));
  EXPECT_NE(q.Writable(0), nullptr) << "Init clears the abort";
}
