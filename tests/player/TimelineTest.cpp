// The timelines' marks of one day, the calendar's recorded days, the cell
// widths, the seek time of a minute and the month page, without widgets.
// Times are card times in a zone with summer time, which must never shift
// a mark or a seek.

#include <gtest/gtest.h>

#include <string>

#include "player/core/MonthGrid.h"
#include "player/core/Timeline.h"
#include "player/core/TimelineState.h"
#include "tests/support/TempDir.h"

namespace {

// Card seconds of a wall-clock time on 2026-06-01 (+ days).
TimeSeconds At(int hour, int minute, int second = 0, int days = 0) {
  return CardSeconds((DaysFromCivil({2026, 6, 1}) + days) * 86400 + hour * 3600 + minute * 60 + second);
}
const std::int64_t kDay = DaysFromCivil({2026, 6, 1});

RecordingSpan Span(TimeSeconds start, TimeSeconds end) {
  RecordingSpan s;
  s.start = start;
  s.end = end;
  return s;
}

// The day's marks as text: per hour, "H" when the hour is marked, then the
// marked minutes as ranges "m-n".
std::string Describe(const TimelineMarks& m) {
  std::string out;
  for (int h = 0; h < 24; ++h) {
    if (!m.Hour(h)) continue;
    out += std::to_string(h) + ":";
    for (int a = 0; a < 60; ++a) {
      if (!m.Minute(h, a)) continue;
      int b = a;
      while (b + 1 < 60 && m.Minute(h, b + 1)) ++b;
      out += std::to_string(a) + "-" + std::to_string(b) + " ";
      a = b;
    }
  }
  return out;
}

std::string FullHours(int from, int to) {
  std::string out;
  for (int h = from; h <= to; ++h) out += std::to_string(h) + ":0-59 ";
  return out;
}

class TimelineTest : public ::testing::Test {
 protected:
  ScopedTimeZone tz{"CET-1CEST,M3.5.0,M10.5.0/3"};
};

TEST_F(TimelineTest, DayRangeMarking) {
  struct Case {
    const char* name;
    TimeSeconds start, end, offset;
    std::string marks;
  } cases[] = {
      {"inside one hour, both edge minutes", At(10, 5, 50), At(10, 7, 3), 0, "10:5-7 "},
      {"a few seconds", At(10, 5, 10), At(10, 5, 20), 0, "10:5-5 "},
      {"across an hour", At(10, 58), At(11, 2), 0, "10:58-59 11:0-2 "},
      {"across two hours", At(9, 30), At(11, 2), 0, "9:30-59 10:0-59 11:0-2 "},
      {"from the day before", At(23, 0, 0, -1), At(1, 15), 0, FullHours(0, 0) + "1:0-15 "},
      {"into the day after", At(22, 45), At(0, 30, 0, 1), 0, "22:45-59 " + FullHours(23, 23)},
      {"the whole day", At(0, 0), At(23, 59, 59), 0, FullHours(0, 23)},
      {"beyond both ends", At(12, 0, 0, -1), At(12, 0, 0, 1), 0, FullHours(0, 23)},
      // Card time 08:10 shown two hours later.
      {"with a time offset", At(8, 10), At(8, 20), 7200, "10:10-20 "},
      {"on another day", At(10, 0, 0, 1), At(11, 0, 0, 1), 0, ""},
      {"ending before it starts", At(11, 0), At(10, 0), 0, ""},
      {"damaged, 1970 to 2106", 0, TimeSeconds(0xFFFFFFFFu), 0, FullHours(0, 23)},
  };
  for (const Case& c : cases) {
    TimelineMarks m;
    const RecordingSpan spans[] = {Span(c.start, c.end)};
    m.BuildDay(spans, c.offset, kDay);
    EXPECT_EQ(Describe(m), c.marks) << c.name;
  }
}

TEST_F(TimelineTest, MarksAreNeverLoweredAndColourAsRecorded) {
  TimelineMarks m;
  m.MarkDayRange(At(10, 0), At(10, 10), At(0, 0), At(23, 59, 59));
  m.MarkDayRange(At(10, 5), At(10, 20), At(0, 0), At(23, 59, 59));
  EXPECT_EQ(Describe(m), "10:0-20 ");
  EXPECT_EQ(m.MinuteColour(10, 0), kTimelineGreen);
  EXPECT_EQ(m.MinuteColour(10, 21), kTimelineGrey);
  EXPECT_EQ(m.MinuteColour(-1, 0), kTimelineGrey);  // no hour selected
  EXPECT_EQ(m.HourColour(10), kTimelineGreen);
  EXPECT_EQ(MarkColour(3), kTimelineRed);
}

TEST_F(TimelineTest, MarkedDaysAreBoundedAndSkipBackwardSpans) {
  const RecordingSpan spans[] = {
      Span(At(23, 0), At(1, 0, 0, 1)),        // across midnight: two days
      Span(At(10, 0), At(11, 0)),             // the same day again
      Span(At(10, 0, 0, 5), At(9, 0, 0, 5)),  // ends before it starts
  };
  EXPECT_EQ(MarkedDays(spans, 0), (std::set<std::int64_t>{kDay, kDay + 1}));
  // A two-hour offset moves a 23:00 start onto the next day.
  const RecordingSpan late[] = {Span(At(23, 0), At(23, 30))};
  EXPECT_EQ(MarkedDays(late, 7200), (std::set<std::int64_t>{kDay + 1}));
  const RecordingSpan damaged[] = {Span(0, TimeSeconds(0xFFFFFFFFu))};
  const auto days = MarkedDays(damaged, 0);
  EXPECT_EQ(days.size(), std::size_t(kMaxMarkedDaysPerSpan));
  EXPECT_EQ(*days.begin(), WallDay(0));
}

TEST_F(TimelineTest, CellsFillTheGridWidthExactly) {
  struct Case {
    int width, cells;
  } cases[] = {{283, 12}, {311, 12}, {445, 30}, {236, 30}, {12, 12}, {7, 30}};
  for (const Case& c : cases) {
    const std::vector<int> w = CellWidths(c.width, c.cells);
    ASSERT_EQ(int(w.size()), c.cells);
    int sum = 0, lo = c.width, hi = 0;
    for (int x : w) {
      sum += x;
      lo = std::min(lo, x);
      hi = std::max(hi, x);
    }
    EXPECT_EQ(sum, c.width) << c.width << "/" << c.cells;
    EXPECT_LE(hi - lo, 1) << c.width << "/" << c.cells;
  }
  EXPECT_EQ(CellWidths(283, 12)[0], 23);
  EXPECT_EQ(CellWidths(283, 12)[1], 24);
}

TEST_F(TimelineTest, AMinuteSeeksToItsCardTimeInSummerToo) {
  // 14:37 shown with a two-hour offset is card time 12:37, whatever the
  // zone's summer time says.
  EXPECT_EQ(GridSeekTime(kDay, 14, 37, 7200), At(12, 37));
  EXPECT_EQ(GridSeekTime(kDay, 0, 0, 0), At(0, 0));
}

TEST_F(TimelineTest, ARecordedMinuteSeeksAndAGreyOneOnlySelects) {
  // Stored 01:00-02:00, shown eight hours later.
  TimelineState s;
  s.SetRecordings({Span(At(1, 0), At(2, 0))}, 28800);
  EXPECT_EQ(s.RecordedDays(), (std::set<std::int64_t>{kDay}));
  EXPECT_EQ(s.ClickMinute(0), std::nullopt);  // no day yet
  EXPECT_TRUE(s.SelectDay(kDay));
  EXPECT_FALSE(s.SelectDay(kDay));             // the same day again: still following
  EXPECT_EQ(s.ClickMinute(0), std::nullopt);  // no hour: every minute is grey
  EXPECT_TRUE(s.ClickHour(9));
  EXPECT_FALSE(s.ClickHour(9));
  EXPECT_EQ(s.ClickMinute(0), At(1, 0));
  EXPECT_EQ(s.ClickMinute(59), At(1, 59));
  EXPECT_TRUE(s.ClickHour(11));
  EXPECT_EQ(s.ClickMinute(0), std::nullopt);
  EXPECT_EQ(s.Minute(), 0);                    // selected all the same
  s.Follow(At(9, 42) + 28800);
  EXPECT_EQ(s.Day(), kDay);
  EXPECT_EQ(s.Hour(), 17);
  EXPECT_EQ(s.Minute(), 42);
}

TEST(MonthGrid, AMonthStartingOnSundayShowsAWholeLeadingWeek) {
  // 2026-02-01 is a Sunday.
  ASSERT_EQ(Weekday({2026, 2, 1}), 0);
  const MonthPage p = FillMonth({2026, 2, 14}, true, {{2026, 2, 3}});
  EXPECT_EQ(p.lead, 7);
  EXPECT_EQ(p.cells[0].date, (CivilDate{2026, 1, 25}));
  EXPECT_EQ(p.cells[0].kind, kPreviousMonth);
  EXPECT_EQ(p.cells[7].date, (CivilDate{2026, 2, 1}));
  EXPECT_EQ(p.cells[7].kind, kShownMonth);
  EXPECT_EQ(p.cells[34].date, (CivilDate{2026, 2, 28}));
  EXPECT_EQ(p.cells[35].date, (CivilDate{2026, 3, 1}));
  EXPECT_EQ(p.cells[35].kind, kNextMonth);
  EXPECT_EQ(p.selected, 7 + 13);
  EXPECT_TRUE(p.cells[9].marked);
  EXPECT_FALSE(p.cells[10].marked);
  // Without the other months the 1st opens the first row.
  EXPECT_EQ(FillMonth({2026, 2, 1}, false, {}).lead, 0);
}

TEST(MonthGrid, ALeapFebruaryAndMonthSteps) {
  const MonthPage p = FillMonth({2024, 2, 29}, true, {});
  EXPECT_EQ(p.lead, 4);  // 2024-02-01 was a Thursday
  EXPECT_EQ(p.cells[std::size_t(p.lead + 28)].date, (CivilDate{2024, 2, 29}));
  EXPECT_EQ(p.cells[std::size_t(p.lead + 29)].date, (CivilDate{2024, 3, 1}));
  EXPECT_EQ(p.selected, p.lead + 28);
  struct Case {
    CivilDate from;
    int direction;
    CivilDate to;
  } steps[] = {
      {{2024, 3, 31}, 0, {2024, 2, 29}}, {{2023, 3, 31}, 0, {2023, 2, 28}},
      {{2024, 1, 15}, 0, {2023, 12, 15}}, {{2024, 12, 31}, 1, {2025, 1, 31}},
      {{2024, 1, 31}, 1, {2024, 2, 29}},
  };
  for (const Case& c : steps) EXPECT_EQ(StepMonth(c.from, c.direction), c.to);
  const std::vector<int> years = YearList(2026);
  ASSERT_EQ(years.size(), 11u);
  EXPECT_EQ(years.front(), 2021);
  EXPECT_EQ(years[5], 2026);
}

TEST(MonthGrid, HitTestsOfCellsAndArrows) {
  const MonthLayout l = MonthLayout::ForSize(200, 180);
  EXPECT_EQ(l.cellWidth, 28);
  EXPECT_EQ(l.cellHeight, 22);
  EXPECT_EQ(l.HitTest(0, 44), 0);
  EXPECT_EQ(l.HitTest(28 * 6 + 1, 44 + 22 * 5 + 1), 41);
  EXPECT_EQ(l.HitTest(5, 43), std::nullopt);    // the header
  EXPECT_EQ(l.HitTest(197, 50), std::nullopt);  // right of the seventh column
  const auto prev = l.Arrow(0), next = l.Arrow(1);
  EXPECT_TRUE(PointInPolygon(prev, 20, 14));
  EXPECT_FALSE(PointInPolygon(prev, 30, 14));
  EXPECT_TRUE(PointInPolygon(next, 180, 14));
  // A small control keeps its minimum cells.
  EXPECT_EQ(MonthLayout::ForSize(50, 60).cellWidth, 20);
  EXPECT_EQ(MonthLayout::ForSize(50, 60).cellHeight, 12);
}

}  // namespace
