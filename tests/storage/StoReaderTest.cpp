/*
 * Exercises CStoReader on small temporary files, opened by path or through a disk number in the
 * registry. A disk has to be mapped before OpenDrive accepts it, and a failed open leaves its
 * reason in LastError. Reads deliver the full length or fail, and writes change only the bytes
 * they cover.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "engine/storage/StoReader.h"
#include "platform/DiskRegistry.h"
#include "tests/support/TempDir.h"

namespace {
void WriteFile(const std::string& path, std::size_t n, char fill) {
  std::ofstream(path, std::ios::binary) << std::string(n, fill);
}
// Opening with ate puts the position at the end, so tellg gives the size; it gives -1 if the file
// cannot be opened.
std::int64_t FileSize(const std::string& path) {
  std::ifstream f(path, std::ios::binary | std::ios::ate);
  return f.tellg();
}
}  // namespace

TEST(StoReader, OpensOnlyDisksTheRegistryKnows) {
  TempDir dir;
  WriteFile(dir.File("disk.img"), 4096, 'x');
  // Mappings outlive a reader, so the registry is emptied here for the unmapped case and again at
  // the end for later tests.
  ClearDisks();
  CStoReader r;
  EXPECT_FALSE(r.OpenDrive(10, CStoReader::kRead));
  EXPECT_FALSE(r.OpenDrive(-1, CStoReader::kRead));
  EXPECT_FALSE(r.OpenDrive(4, CStoReader::kRead)) << "unmapped";
  EXPECT_NE(r.LastError().find("disk 4"), std::string::npos);
  MapDisk(4, dir.File("disk.img"));
  EXPECT_TRUE(r.OpenDrive(4, CStoReader::kRead));
  EXPECT_TRUE(r.IsOpen());
  r.Close();
  r.Close();  // closing twice does nothing
  EXPECT_FALSE(r.IsOpen());
  ClearDisks();
}

TEST(StoReader, ReadsAreExactAndShortReadsFail) {
  TempDir dir;
  const std::string path = dir.File("a.sd");
  WriteFile(path, 2048, 'a');
  CStoReader r;
  ASSERT_TRUE(r.OpenFile(path, CStoReader::kRead));
  std::vector<char> buf(512);
  ASSERT_TRUE(r.Seek(2048 - 100));
  EXPECT_FALSE(r.Read(buf.data(), 512)) << "only 100 bytes remain";
  std::int64_t pos = 0;
  EXPECT_TRUE(r.Seek(1 << 20, CStoReader::kBegin, &pos)) << "seeking past the end succeeds";
  EXPECT_EQ(pos, 1 << 20);
  EXPECT_FALSE(r.Read(buf.data(), 512));
  // An offset from the end is negative to move back: 2048 - 512 = 1536, which leaves exactly one
  // full read.
  EXPECT_TRUE(r.Seek(-512, CStoReader::kEnd, &pos));
  EXPECT_EQ(pos, 2048 - 512);
  EXPECT_TRUE(r.Read(buf.data(), 512));
  EXPECT_FALSE(r.Seek(-1, CStoReader::kBegin));
  EXPECT_FALSE(r.Write(buf.data(), 512)) << "opened for reading only";
  r.Close();
  EXPECT_FALSE(r.Read(buf.data(), 512));
}

TEST(StoReader, WritingAnExistingFileKeepsItsLengthAndOtherBytes) {
  TempDir dir;
  const std::string path = dir.File("old.sd");
  WriteFile(path, 8192, 'o');
  CStoReader w;
  ASSERT_TRUE(w.OpenFile(path, CStoReader::kReadWrite));
  const std::string patch(512, 'n');
  ASSERT_TRUE(w.Seek(1024));
  ASSERT_TRUE(w.Write(patch.data(), patch.size()));
  // Closed before the file is examined through other streams, so that the check sees the finished
  // write.
  w.Close();
  EXPECT_EQ(FileSize(path), 8192);
  std::ifstream f(path, std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(f)), {});
  EXPECT_EQ(all.substr(0, 1024), std::string(1024, 'o'));
  EXPECT_EQ(all.substr(1024, 512), patch);
  EXPECT_EQ(all.substr(1536), std::string(8192 - 1536, 'o'));
}

TEST(StoReader, MissingFileOpensForWritingOnlyAndSaysWhy) {
  TempDir dir;
  CStoReader r;
  EXPECT_FALSE(r.OpenFile(dir.File("none.sd"), CStoReader::kRead));
  EXPECT_NE(r.LastError().find("none.sd"), std::string::npos);
  // Read-write mode creates a missing file, whereas read mode fails and names the path in its
  // error.
  EXPECT_TRUE(r.OpenFile(dir.File("new.sd"), CStoReader::kReadWrite));
}
