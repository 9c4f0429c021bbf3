#pragma once
// The month calendar's model: the 6 x 7 day cells around a month (Sunday
// first), the marked (recorded) days, the year and month lists, month
// steps, and where things are on the control. No widgets; GUI thread.

#include <array>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "player/core/CivilDate.h"

inline constexpr int kMonthColumns = 7;
inline constexpr int kMonthRows = 6;
inline constexpr int kMonthCells = kMonthColumns * kMonthRows;

struct PointI {
  int x = 0, y = 0;
};

enum MonthKind : int { kPreviousMonth = -1, kShownMonth = 0, kNextMonth = 1 };

struct MonthCell {
  CivilDate date;
  int kind = kShownMonth;
  bool marked = false;
};

struct MonthPage {
  std::array<MonthCell, kMonthCells> cells{};
  int lead = 0;      // cells of the previous month before the 1st
  int selected = 0;  // the cell of the page's date
};

// The page of `date`'s month. A month starting on Sunday shows a whole row
// of the previous month first while other months are shown.
MonthPage FillMonth(const CivilDate& date, bool showOtherMonths, const std::set<CivilDate>& marked);

// One month back (direction 0) or forward (1), the day clamped.
CivilDate StepMonth(const CivilDate& date, int direction);
// year - 5 .. year + 5; the year is at index 5.
std::vector<int> YearList(int year);

// Pixel places of the control for a client size.
struct MonthLayout {
  static constexpr int kTitleHeight = 28, kHeaderHeight = 15, kGap = 1, kMargin = 0;
  int width = 0, height = 0;
  int cellWidth = 20, cellHeight = 12;  // at least these

  static MonthLayout ForSize(int width, int height);
  int CellsTop() const { return kTitleHeight + kHeaderHeight + kGap + kMargin; }
  // Cell k's rectangle: x, y, width, height.
  std::array<int, 4> CellRect(int k) const;
  // The cell under a point, or nothing (also off the grid).
  std::optional<int> HitTest(int x, int y) const;
  // The previous (0) and next (1) arrow triangles, three points each.
  std::array<PointI, 3> Arrow(int which) const;
};

// The even-odd crossing rule.
bool PointInPolygon(std::span<const PointI> polygon, int x, int y);
