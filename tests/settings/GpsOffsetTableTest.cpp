/*
 * Writes small offset tables to a temporary folder, loads them with CGpsOffsetTable and checks
 * which positions find a cell. TableFile builds the bytes and can state counts that disagree with
 * the rows and cells that follow. The expected results rest on the shared rows and cells below, so
 * a change there shifts the cases of all three tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "player/core/GpsOffsetTable.h"
#include "tests/settings/FileText.h"
#include "tests/settings/GpsOffsetFile.h"
#include "tests/support/TempDir.h"

namespace {
using namespace gps_offset_file;

// Row 121.0 owns cells 0 and 1, row 121.5 owns cell 2. Rows rise by longitude and the cells of one
// row rise by latitude; the cases expect the first one at or above a key, so keep that order.
const std::vector<RowSpec> kRows = {{121.0, 0, 2}, {121.5, 2, 1}};
const std::vector<CellSpec> kCells = {{24.0, 0.001, 0.002}, {25.0, 0.003, 0.004}, {-33.5, 0.005, 0.006}};

}  // namespace

TEST(GpsOffsetTable, LoadAcceptsOnlyFilesExactlyAsLongAsTheirCounts) {
  TempDir dir;
  // 32 header bytes, two rows of 32 and three cells of 48 make 240 bytes.
  const std::string good = TableFile(0.5, kRows, kCells);
  struct Case {
    const char* name;
    std::string bytes;
    bool loads;
  };
  const Case cases[] = {
      {"rows and cells", good, true},
      {"empty table", TableFile(0.5, {}, {}), true},
      {"one byte longer", good + "x", false},
      {"one byte shorter", good.substr(0, good.size() - 1), false},
      {"short header", good.substr(0, 31), false},
      {"wrong magic", "$GPSOFX" + good.substr(7), false},
      // 2^59 + 1 rows times 32 wraps to 32 in 64 bits; -2 rows plus 3 cells sums to the length too.
      {"row count that wraps", TableFile(0.5, {kRows[0]}, {kCells[0]}, (std::int64_t(1) << 59) + 1, 1), false},
      {"negative row count", TableFile(0.5, {kRows[0]}, {kCells[0]}, -2, 3), false},
  };
  for (const auto& c : cases) {
    WriteText(dir.File("offset_min.bin"), c.bytes);
    CGpsOffsetTable table;
    EXPECT_EQ(table.Load(dir.File("offset_min.bin")), c.loads) << c.name;
    // An empty table loads but has nothing to find, and a refused file must leave a fresh table
    // without cells.
    EXPECT_EQ(table.Lookup(121.3, 24.3) != nullptr, c.loads && c.name == std::string("rows and cells")) << c.name;
  }
  CGpsOffsetTable table;
  EXPECT_FALSE(table.Load(dir.File("missing.bin")));
  EXPECT_FALSE(table.IsLoaded());

  // A second load that fails keeps the first table.
  WriteText(dir.File("good.bin"), good);
  WriteText(dir.File("bad.bin"), good + "x");
  ASSERT_TRUE(table.Load(dir.File("good.bin")));
  EXPECT_FALSE(table.Load(dir.File("bad.bin")));
  EXPECT_NE(table.Lookup(121.3, 24.3), nullptr);
}

TEST(GpsOffsetTable, LookupFindsTheCellAtOrJustAboveTheTruncatedPosition) {
  TempDir dir;
  WriteText(dir.File("t.bin"), TableFile(0.5, kRows, kCells));
  CGpsOffsetTable table;
  ASSERT_TRUE(table.Load(dir.File("t.bin")));
  struct Case {
    double lng, lat;
    int cell;  // index into kCells, -1: none
  };
  // With a step of 0.5, 24.6 / 0.5 = 49.2 is cut to 49, giving key 24.5; -33.87 / 0.5 = -67.74 is
  // cut to -67, giving -33.5.
  const Case cases[] = {
      {121.3, 24.3, 0},   // keys 121.0 and 24.0
      {121.3, 24.6, 1},   // key 24.5: the cell at 25.0 lies within one step
      {121.7, -33.87, 2}, // keys 121.5 and -33.5 (toward zero)
      {121.7, 24.3, -1},  // row 121.5's only cell lies below 24.0
      {122.1, 24.3, -1},  // beyond every row
      {120.2, 24.3, -1},  // key 120.0: the first row at or above it lies 1.0 away
      {121.3, 23.3, -1},  // key 23.0: the first cell at or above it lies 1.0 away
      {std::numeric_limits<double>::quiet_NaN(), 24.3, -1},
      {1e300, 24.3, -1},
  };
  for (const auto& c : cases) {
    const GpsOffsetCell* cell = table.Lookup(c.lng, c.lat);
    // Leaves before kCells is indexed: -1 as std::size_t would be far out of range.
    if (c.cell < 0) {
      EXPECT_EQ(cell, nullptr) << c.lng << "," << c.lat;
      continue;
    }
    ASSERT_NE(cell, nullptr) << c.lng << "," << c.lat;
    EXPECT_EQ(cell->lngOffset, kCells[std::size_t(c.cell)].lngOffset) << c.lng << "," << c.lat;
    EXPECT_EQ(cell->latOffset, kCells[std::size_t(c.cell)].latOffset) << c.lng << "," << c.lat;
  }
}

TEST(GpsOffsetTable, HostileRowsAndStepsFindNothingOutsideTheCells) {
  TempDir dir;
  struct Case {
    const char* name;
    double step;
    std::vector<RowSpec> rows;
  };
  // Summed in 32 bits, 2 + 0xFFFFFFFF wraps to 1 and 0xFFFFFFF0 + 0x20 wraps to 0x10, so an end
  // worked out that way would look small.
  const Case cases[] = {
      {"row reaching past the cells", 0.5, {{121.0, 2, 0xFFFFFFFF}}},
      {"first cell far outside", 0.5, {{121.0, 0xFFFFFFF0, 0x20}}},
      {"zero step", 0.0, kRows},
      {"negative step", -0.5, kRows},
      {"not-a-number step", std::nan(""), kRows},
  };
  for (const auto& c : cases) {
    WriteText(dir.File("t.bin"), TableFile(c.step, c.rows, kCells));
    CGpsOffsetTable table;
    // The length still matches the counts, so Load accepts the file and Lookup has to cope with
    // the row ranges and the step.
    ASSERT_TRUE(table.Load(dir.File("t.bin"))) << c.name;
    EXPECT_EQ(table.Lookup(121.3, 24.3), nullptr) << c.name;
  }
  WriteText(dir.File("t.bin"), TableFile(0.5, cases[0].rows, kCells));
  CGpsOffsetTable table;
  ASSERT_TRUE(table.Load(dir.File("t.bin")));
  ASSERT_NE(table.Lookup(121.3, -33.87), nullptr) << "the cell inside the array is still found";
  EXPECT_EQ(table.Lookup(121.3, -33.87)->latOffset, 0.006);
}
