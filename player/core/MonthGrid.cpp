/*
 * Computes the pages of a month calendar and the places of its parts with whole days and pixels.
 * FillMonth numbers the 42 cells row by row, and CellRect and HitTest use the same numbering, so a
 * hit index leads straight into MonthPage::cells. ForSize sets the cell sizes that both of them
 * rely on.
 */
#include "player/core/MonthGrid.h"

#include <algorithm>

MonthPage FillMonth(const CivilDate& date, bool showOtherMonths, const std::set<CivilDate>& marked) {
  MonthPage page;
  const int weekday = Weekday({date.year, date.month, 1});
  // For a month starting on Wednesday lead is 3 and the 1st lies in cell 3. Even the longest case,
  // 7 + 31 = 38, fits the 42 cells.
  page.lead = weekday == 0 ? (showOtherMonths ? kMonthColumns : 0) : weekday;
  const std::int64_t firstDay = DaysFromCivil({date.year, date.month, 1}) - page.lead;
  const std::int64_t shownFirst = DaysFromCivil({date.year, date.month, 1});
  const int days = DaysInMonth(date.year, date.month);
  for (int k = 0; k < kMonthCells; ++k) {
    MonthCell& cell = page.cells[std::size_t(k)];
    const std::int64_t d = firstDay + k;
    cell.date = CivilFromDays(d);
    cell.kind = d < shownFirst ? kPreviousMonth : d >= shownFirst + days ? kNextMonth : kShownMonth;
    cell.marked = marked.count(cell.date) != 0;
  }
  page.selected = page.lead + std::clamp(date.day, 1, days) - 1;
  return page;
}

CivilDate StepMonth(const CivilDate& date, int direction) {
  int year = date.year, month = date.month + (direction == 0 ? -1 : 1);
  if (month < 1) {
    month = 12;
    --year;
  } else if (month > 12) {
    month = 1;
    ++year;
  }
  // The day may not exist in the new month: 31 March stepped back lands on the last day of
  // February.
  return ClampedDate(year, month, date.day);
}

std::vector<int> YearList(int year) {
  std::vector<int> years;
  for (int y = year - 5; y <= year + 5; ++y) years.push_back(y);
  return years;
}

MonthLayout MonthLayout::ForSize(int width, int height) {
  MonthLayout l;
  l.width = width;
  l.height = height;
  // The lower limits keep HitTest from dividing by zero on a tiny control; the grid is then larger
  // than the control.
  l.cellWidth = std::max(20, (width - 2 * kMargin) / kMonthColumns);
  l.cellHeight = std::max(12, (height - kTitleHeight - kHeaderHeight - kGap) / kMonthRows);
  return l;
}

std::array<int, 4> MonthLayout::CellRect(int k) const {
  return {(k % kMonthColumns) * cellWidth + kMargin, CellsTop() + (k / kMonthColumns) * cellHeight, cellWidth,
          cellHeight};
}

std::optional<int> MonthLayout::HitTest(int x, int y) const {
  x -= kMargin;
  y -= CellsTop();
  // Tested before dividing, because -5 / 20 is 0 and would hit the first column.
  if (x < 0 || y < 0) return std::nullopt;
  const int row = y / cellHeight, column = x / cellWidth;
  if (row >= kMonthRows || column >= kMonthColumns) return std::nullopt;
  return row * kMonthColumns + column;
}

std::array<PointI, 3> MonthLayout::Arrow(int which) const {
  const int t = 0, r = width;
  if (which == 0) return {{{24, t + 7}, {24, t + kTitleHeight - 7}, {10, t + 14}}};
  return {{{r - 24, t + 7}, {r - 24, t + kTitleHeight - 7}, {r - 10, t + 14}}};
}

bool PointInPolygon(std::span<const PointI> polygon, int x, int y) {
  bool inside = false;
  for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const PointI& a = polygon[i];
    const PointI& b = polygon[j];
    // A level edge is skipped, since the crossing below divides by b.y - a.y. The half-open range
    // there counts a corner shared by two edges once.
    if (a.y == b.y) continue;
    if (std::min(a.y, b.y) <= y && y < std::max(a.y, b.y) &&
        x < double(y - a.y) * (b.x - a.x) / (b.y - a.y) + a.x)
      inside = !inside;
  }
  return inside;
}
