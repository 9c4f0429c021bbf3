/*
 * Runs the fixture program as a separate process and checks its exit codes and printed listings.
 * Each test first has it write the demo backup file, then lists that file whole or cut short. The
 * listed times depend on the time zone in force, so the exact comparison runs under UTC.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

// The demo recording as `make run` writes and lists it, through the command.
TEST(Listing, DemoRecordingListsItsThreeBlocks) {
  TempDir dir;
  const std::string sd = dir.File("demo.sd");
  const ProgramResult made = RunProgram({TOVFIXTURE_BIN, "demo", sd});
  ASSERT_EQ(made.exitCode, 0) << made.output;
  // Held in an optional so that reset() can end the zone before the test does.
  std::optional<ScopedTimeZone> utc(std::in_place, "UTC0");
  const ProgramResult json = RunProgram({TOVFIXTURE_BIN, "list", "--json", sd});
  ASSERT_EQ(json.exitCode, 0) << json.output;
  // 2026-05-14 08:12:00 and 08:25:00 wall clock, read as UTC.
  const std::string expected =
      "[\n"
      "  {\"block\": 1, \"firstChunk\": 1, \"lastChunk\": 800, \"start\": 1778746320, \"end\": 1778746359, "
      "\"status\": 0, \"locked\": false, \"speculative\": false, \"entryOffset\": 0, \"dataOffset\": 33554432, "
      "\"events\": []},\n"
      "  {\"block\": 2, \"firstChunk\": 801, \"lastChunk\": 1600, \"start\": 1778746360, \"end\": 1778746399, "
      "\"status\": 1, \"locked\": false, \"speculative\": false, \"entryOffset\": 512, \"dataOffset\": 50331648, "
      "\"events\": [{\"chunk\": 1201, \"time\": 1778746380, \"type\": 1}]},\n"
      "  {\"block\": 3, \"firstChunk\": 1601, \"lastChunk\": 2400, \"start\": 1778747100, \"end\": 1778747139, "
      "\"status\": 0, \"locked\": true, \"speculative\": false, \"entryOffset\": 1024, \"dataOffset\": 67108864, "
      "\"events\": []}\n"
      "]\n";
  // 800 chunks span 40 seconds, or 20 a second: the event at chunk 1201 is 400 chunks after 801,
  // hence 1778746360 + 20 = 1778746380.
  EXPECT_EQ(json.output, expected);

  const ProgramResult text = RunProgram({TOVFIXTURE_BIN, "list", sd});
  EXPECT_EQ(text.exitCode, 0);
  EXPECT_NE(text.output.find("2026-05-14 08:25:00 .. 2026-05-14 08:25:39"), std::string::npos) << text.output;
  utc.reset();

  const ProgramResult bad = RunProgram({TOVFIXTURE_BIN, "list", dir.File("missing.sd")});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.output.find("missing.sd"), std::string::npos);
}

// The listing says what the reader could not list: a backup file cut short
// in its second block has its third block past the end.
TEST(Listing, SaysWhatLiesPastTheEndOfACutFile) {
  TempDir dir;
  const std::string sd = dir.File("demo.sd");
  ASSERT_EQ(RunProgram({TOVFIXTURE_BIN, "demo", sd}).exitCode, 0);
  // Keeps 33554432 + 16777216 + 65536 = 50397184 bytes. Block 2 starts at 50331648 and keeps its
  // first 65536 bytes, so it is not counted; block 3 would start at 67108864. The listing still
  // exits with 0.
  std::filesystem::resize_file(sd, std::uintmax_t(0x2000000) + (std::uintmax_t(16) << 20) + 4096 * 16);
  const ProgramResult listed = RunProgram({TOVFIXTURE_BIN, "list", sd});
  EXPECT_EQ(listed.exitCode, 0) << listed.output;
  EXPECT_NE(listed.output.find("1 listed block lies past the end of the source"), std::string::npos) << listed.output;
}
