/*
 * Runs ProbeOlderLayout on sparse images mapped to disk numbers, then on a read-only loop device
 * and an immutable file. One reader serves every probe in turn. The plain-image checks come first,
 * so they still count on hosts where the later steps skip.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/storage/CardLayout.h"
#include "engine/storage/CardProbe.h"
#include "platform/DiskRegistry.h"
#include "tests/support/LoopDevice.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace {
// A sparse image reaching past the probe position, with `signature` there.
std::string MakeImage(const TempDir& dir, const std::string& name, const std::string& signature) {
  const std::string path = dir.File(name);
  std::ofstream f(path, std::ios::binary);
  f.seekp(card::kOlderLayoutProbe);
  f.write(signature.data(), std::streamsize(signature.size()));
  // Rounds the probe position down to 4096, adds 1 MiB and writes the last byte there: a position
  // of 5000 would give 4096 + 1048576 = 1052672 bytes, exactly 257 sectors.
  f.seekp(card::kOlderLayoutProbe / 4096 * 4096 + 0x100000 - 1);  // whole sectors, for a loop device
  f.put(0);
  return path;
}
}  // namespace

TEST(CardProbe, FindsTheOlderLayoutSignatureOnImagesAndReadOnlyDevices) {
  TempDir dir;
  // The explicit length keeps the leading NUL; without it the string would end up empty.
  const std::string older = MakeImage(dir, "older.img", std::string("\0AFS", 4));
  const std::string other = MakeImage(dir, "other.img", std::string("\0AFX", 4));
  const std::string small = dir.File("small.img");
  std::ofstream(small, std::ios::binary) << std::string(4096, '\0');
  ClearDisks();
  CStoReader reader;
  MapDisk(1, older);
  MapDisk(2, other);
  MapDisk(3, small);
  EXPECT_TRUE(ProbeOlderLayout(reader, 1));
  EXPECT_FALSE(reader.IsOpen()) << "the probe lets go of the disk";
  EXPECT_FALSE(ProbeOlderLayout(reader, 2));
  EXPECT_FALSE(ProbeOlderLayout(reader, 3)) << "too small to hold the signature";
  EXPECT_FALSE(ProbeOlderLayout(reader, 4)) << "no such disk";

  // A block device refuses unaligned reads.
  LoopDevice loop;
  const std::string why = loop.Attach(older, /*readOnly=*/true);
  if (!why.empty()) GTEST_SKIP() << why;
  MapDisk(5, loop.device());
  EXPECT_TRUE(ProbeOlderLayout(reader, 5));

  // An immutable image refuses to be opened for writing, even by root.
  if (RunProgram({"chattr", "+i", older}).exitCode != 0) GTEST_SKIP() << "chattr +i is not supported here";
  // The result is kept until the flag is cleared, since an immutable file cannot be deleted.
  const bool probed = ProbeOlderLayout(reader, 1);
  RunProgram({"chattr", "-i", older});
  EXPECT_TRUE(probed) << "the probe opens the disk for reading only";
  ClearDisks();
}
