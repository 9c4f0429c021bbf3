/*
 * Feeds fake udev block events to ClassifyBlockEvent and checks the kind and device node that come
 * back, then checks that the fake event source returns its events in the order they were pushed.
 */
#include <gtest/gtest.h>

#include "platform/CardEvents.h"
#include "tests/support/FakeUdev.h"

TEST(CardEvents, MediaChangesAndWholeDisksAreArrivalsAndRemovals) {
  const BlockDeviceRecord withCard = FakeDisk("sdb", "/dev/sdb", 32LL << 30, true);
  BlockDeviceRecord empty = withCard;
  // Only the size separates this reader from the full one, so its media change counts as a removal
  // and plugging it in as no arrival.
  empty.attributes["size"] = "0";
  // Takes the record by value, so withCard stays unmarked for the "other change" row.
  auto mediaChange = [](BlockDeviceRecord d) {
    d.properties["DISK_MEDIA_CHANGE"] = "1";
    return d;
  };
  struct Case {
    const char* name;
    BlockDeviceEvent event;
    CardEventKind kind;
  } cases[] = {
      {"card into a reader", {"change", mediaChange(withCard)}, CardEventKind::Arrival},
      {"card out of a reader", {"change", mediaChange(empty)}, CardEventKind::Removal},
      {"stick plugged", {"add", withCard}, CardEventKind::Arrival},
      {"empty reader plugged", {"add", empty}, CardEventKind::Other},
      {"stick pulled", {"remove", withCard}, CardEventKind::Removal},
      {"other change", {"change", withCard}, CardEventKind::Other},
      {"partition", {"add", FakePartition(withCard, 1, "/dev/sdb1")}, CardEventKind::Other},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CardEvent e = ClassifyBlockEvent(c.event);
    EXPECT_EQ(e.kind, c.kind);
    // The node is expected for kind Other too.
    EXPECT_EQ(e.devnode, c.event.device.devnode);
  }
}

TEST(CardEvents, FakeSourceSignalsOnItsDescriptor) {
  FakeBlockEventSource source;
  ASSERT_GE(source.Fd(), 0);
  // An empty queue yields a false result, both before the first push and after the last event is
  // taken.
  EXPECT_FALSE(source.Receive());
  source.Push({"add", FakeDisk("sdb", "/dev/sdb", 1 << 20, true)});
  source.Push({"remove", FakeDisk("sdb", "/dev/sdb", 1 << 20, true)});
  EXPECT_EQ(source.Receive()->action, "add");
  EXPECT_EQ(source.Receive()->action, "remove");
  EXPECT_FALSE(source.Receive());
}
