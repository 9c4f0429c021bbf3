#include <gtest/gtest.h>

#include <fstream>

#include "player/core/RecordingList.h"
#include "player/core/TimeText.h"
#include "tests/player/FixtureIndex.h"

namespace {

const WallSeconds kT = MakeWall(2026, 5, 14, 8, 0, 0);

// "name:blocks" for each listed recording.
std::vector<std::string> Shape(const RecordingList& list, FixtureIndex& fx) {
  std::vector<std::string> out;
  IndexWalker w = fx.Walker();
  for (const auto& e : list.Entries()) {
    int blocks = 0;
    const LoadedEntry* b = ResolveEntry(w, e.first);
    EXPECT_NE(b, nullptr);
    for (int ord = e.first.ordinal; b && (!e.next.IsSet() || ord < e.next.ordinal); ++ord, b = w.next(b)) ++blocks;
    out.push_back(e.eventName + ":" + std::to_string(blocks));
  }
  return out;
}

struct GroupingCase {
  const char* name;
  std::vector<FixtureBlock> blocks;
  std::vector<std::string> expected;
};

}  // namespace

// How blocks group into recordings: plain recording ignores gaps, events
// end at a gap, a lock or a status change starts a new one, and the first
// block's status names the run whatever its slots say.
TEST(RecordingList, GroupsBlocksIntoRecordingsByEvent) {
  ScopedTimeZone tz("UTC0");
  const GroupingCase cases[] = {
      {"plain recording across an hour's gap",
       {Block(0, kT), Block(1, kT + 3), Block(2, kT + 3600)},
       {"Record Start:3"}},
      {"G-sensor events split at the gap",
       {Block(0, kT, kEventGsensor), Block(1, kT + 3, kEventGsensor), Block(2, kT + 3600, kEventGsensor)},
       {"G Sensor By Event:2", "G Sensor By Event:1"}},
      {"a locked block starts a new recording; an unlocked one continues it",
       {Block(0, kT), Block(1, kT + 3), Block(2, kT + 6, kEventNone, false, true), Block(3, kT + 9)},
       {"Record Start:2", "Record Start:2"}},
      {"status decides the name and splits the run",
       {Block(0, kT, kEventButton), Block(1, kT + 3, kEventGsensor, true), Block(2, kT + 6, kEventButton, true),
        Block(3, kT + 9, kEventAlarm)},
       {"Push Button By Event:1", "G Sensor By Not Overwrite:1", "Push Button By Not Overwrite:1", "Alarm Event:1"}},
  };
  for (const GroupingCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    CardFixture card;
    card.blocks = c.blocks;
    FixtureIndex fx;
    fx.Open({kSourceSdFile, 0, WriteBackupFile(card, dir, "case.sd")});
    RecordingList list;
    list.Build(fx.Walker(), 0, "case.sd", false);
    EXPECT_EQ(Shape(list, fx), c.expected);
    ASSERT_EQ(list.Spans().size(), list.Entries().size());
    for (std::size_t i = 0; i < list.Entries().size(); ++i) {
      EXPECT_EQ(list.Entries()[i].idText, std::to_string(i + 1));
      EXPECT_EQ(list.Entries()[i].sourcePath, "case.sd");
    }
  }
}

// Times, texts and the pickers of the demo card's recordings, with a time
// offset: the texts are the recorder's fields plus the offset in any time
// zone, in summer too (the demo is recorded in May).
TEST(RecordingList, ListsTheDemoCardWithTimesAndDurations) {
  for (const char* zone : {"UTC0", "CET-1CEST,M3.5.0,M10.5.0/3", "EST5EDT,M3.2.0,M11.1.0"}) {
    SCOPED_TRACE(zone);
    ScopedTimeZone tz(zone);
    TempDir dir;
    CardFixture card = DemoRecording();
    card.blocks[2].hourOffset = 2;
    std::string error;
    ASSERT_TRUE(WriteCardImage(card, dir.File("demo.img"), &error)) << error;
    MapDisk(5, dir.File("demo.img"));
    FixtureIndex fx;
    fx.Open({kSourceCard, 5, {}});
    RecordingList list;
    const TimeSeconds offset = 3600;
    list.Build(fx.Walker(), offset, "", false);

    // The hard braking keeps the second block from being overwritten: a
    // recording of its own. The second drive is locked, and the block the
    // reader expects after it continues it.
    EXPECT_EQ(Shape(list, fx),
              (std::vector<std::string>{"Record Start:1", "G Sensor By Not Overwrite:1", "Record Start:2"}));
    const RecordingListEntry& first = list.Entries()[0];
    EXPECT_EQ(first.startText, "2026-05-14 09:12:00");
    EXPECT_EQ(first.endText, "2026-05-14 09:12:39");
    EXPECT_EQ(first.durationText, "00:00:39");
    EXPECT_EQ(list.Spans()[0].start, MakeWall(2026, 5, 14, 8, 12, 0) + TimeZoneBias());
    EXPECT_EQ(list.Spans()[1].firstChunkSeq, 801u);
    const RecordingListEntry& third = list.Entries()[2];
    EXPECT_EQ(third.startText, "2026-05-14 09:25:00");
    EXPECT_FALSE(third.next.IsSet());
    EXPECT_TRUE(list.Entries()[1].next.IsSet());
    const auto range = list.PickerRange(2, offset);
    ASSERT_TRUE(range);
    EXPECT_EQ(range->first, list.Spans()[2].start + offset + 2 * 3600);
    EXPECT_EQ(range->second, list.Spans()[2].end + offset + 2 * 3600);
    EXPECT_FALSE(list.PickerRange(3, offset));
    ClearDisks();
  }
}

TEST(RecordingList, DurationTextsAcrossMidnightAndBackwardsClocks) {
  ScopedTimeZone tz("UTC0");
  struct Case {
    TimeSeconds start, end;
    const char* duration;
  } cases[] = {
      {MakeWall(2026, 5, 14, 23, 59, 30), MakeWall(2026, 5, 15, 0, 0, 10), "00:00:40"},
      {0, 100 * 3600 + 61, "100:01:01"},
      {1000, 990, "00:00:00"},  // a damaged end before the start
  };
  for (const Case& c : cases) {
    RecordingListEntry e;
    e.start = c.start;
    e.end = c.end;
    e.FormatTexts();
    EXPECT_EQ(e.durationText, c.duration);
    EXPECT_GE(e.duration, 0);
  }
  RecordingListEntry early;
  early.start = -5;
  early.FormatTexts();
  EXPECT_EQ(early.startText, "1970-01-01 00:00:00");
}

// The filter lists one kind and keeps the spans in step; clicking the
// header cycles to the next kind that lists anything.
TEST(RecordingList, FilterAndHeaderCycling) {
  ScopedTimeZone tz("UTC0");
  TempDir dir;
  CardFixture card;
  card.blocks = {Block(0, kT), Block(1, kT + 3, kEventNone, false, true),
                 Block(2, kT + 100, kEventGsensor, false, true), Block(3, kT + 200, kEventGsensor, false, true),
                 Block(4, kT + 300, kEventButton, false, true)};
  FixtureIndex fx;
  fx.Open({kSourceSdFile, 0, WriteBackupFile(card, dir, "mixed.sd")});
  RecordingList list;
  list.Build(fx.Walker(), 0, "", false);
  EXPECT_STREQ(list.FilterHeader(), "EVENT TYPE");
  ASSERT_EQ(list.Entries().size(), 5u);

  list.SetFilter(kEventCodeGsensorEvent);
  list.Build(fx.Walker(), 0, "", true);
  ASSERT_EQ(list.Entries().size(), 2u);
  ASSERT_EQ(list.Spans().size(), 2u);
  EXPECT_EQ(list.Spans()[0].start, kT + 100);
  EXPECT_EQ(list.Entries()[1].idText, "2");
  EXPECT_STREQ(list.FilterHeader(), "G Sensor By Event");

  // 4 -> 5 (one button run) -> 6 (none) -> 0 (all) -> 1 (record start).
  list.CycleFilter(fx.Walker(), 0, "");
  EXPECT_EQ(list.Filter(), kEventCodeButtonEvent);
  list.CycleFilter(fx.Walker(), 0, "");
  EXPECT_EQ(list.Filter(), kEventCodeAll);
  EXPECT_EQ(list.Entries().size(), 5u);
  list.CycleFilter(fx.Walker(), 0, "");
  EXPECT_EQ(list.Filter(), kEventCodeRecordStart);
  EXPECT_EQ(list.Entries().size(), 2u);
  list.Build(fx.Walker(), 0, "", false);
  EXPECT_EQ(list.Filter(), kEventCodeAll);
}

TEST(RecordingList, EmptyIndexGivesAnEmptyList) {
  TempDir dir;
  FixtureIndex fx;
  std::ofstream(dir.File("empty.sd")) << std::string(4096, '\0');
  fx.Open({kSourceSdFile, 0, dir.File("empty.sd")});
  RecordingList list;
  list.SetFilter(kEventCodeAlarm);
  list.Build(fx.Walker(), 0, "", true);
  EXPECT_TRUE(list.Empty());
  EXPECT_TRUE(list.Spans().empty());
  list.CycleFilter(fx.Walker(), 0, "");  // nothing to find: stops after 8 tries
  EXPECT_TRUE(list.Empty());
}

// A list built from one source never resolves into another source's index,
// even where the engine reuses the memory of the old entries.
TEST(RecordingList, ReferencesDoNotResolveAfterAnotherIndexRead) {
  ScopedTimeZone tz("UTC0");
  TempDir dir;
  CardFixture a, b;
  a.blocks = {Block(0, kT), Block(1, kT + 3, kEventGsensor, false, true)};
  b.blocks = {Block(0, kT + 86400), Block(1, kT + 86403, kEventButton, false, true)};
  FixtureIndex fx;
  fx.Open({kSourceSdFile, 0, WriteBackupFile(a, dir, "a.sd")});
  RecordingList list;
  list.Build(fx.Walker(), 0, "", false);
  ASSERT_EQ(list.Entries().size(), 2u);
  const EntryRef second = list.Spans()[1].first;
  EXPECT_EQ(ResolveEntry(fx.Walker(), second)->rec.blockSeq, 2u);

  fx.index.ResetEntryCount();  // the next file's index lands on the same slots
  fx.Open({kSourceSdFile, 0, WriteBackupFile(b, dir, "b.sd")});
  EXPECT_EQ(ResolveEntry(fx.Walker(), list.Spans()[0].first), nullptr);
  EXPECT_EQ(ResolveEntry(fx.Walker(), second), nullptr);
  EXPECT_EQ(ResolveEntry(fx.Walker(), EntryRef{}), nullptr);
}
