/*
 * Runs a table of path strings through ClassifySourcePath and compares five fields of each result,
 * then checks IsPlayableType and TrimPath on single strings.
 */
#include <gtest/gtest.h>

#include "engine/storage/SourcePath.h"

TEST(SourcePath, ClassifiesPathsAndUris) {
  // The expected result for one path. In these rows drive is -1 when no disk is named, port is 0
  // when the scheme has no default and the path gives none, and streamPath falls back to
  // "/vdata.v".
  struct Case {
    const char* path;
    SourceType type;
    int drive;
    const char* host;
    int port;
    const char* streamPath;
  };
  const Case cases[] = {
      {"tov2://3", kSourceCard, 3, "3", 0, "/vdata.v"},
      {"TOV2://3", kSourceCard, 3, "3", 0, "/vdata.v"},
      {"tov2://12", kSourceCard, 1, "12", 0, "/vdata.v"},  // one digit only
      {"tov2://x", kSourceNone, -1, "x", 0, "/vdata.v"},   // names no disk
      {"tov2://", kSourceNone, -1, "", 0, "/vdata.v"},
      {"tov2://-1", kSourceNone, -1, "-1", 0, "/vdata.v"},
      {"/media/backup/2024-05-01.SD", kSourceSdFile, -1, "", 0, "/vdata.v"},
      {"/media/backup/trip.ts", kSourceTsFile, -1, "", 0, "/vdata.v"},
      {"/media/x/trip2.AVI", kSourceAvi, -1, "", 0, "/vdata.v"},
      {"/media/x/a.mjpg", kSourceMjpgFile, -1, "", 0, "/vdata.v"},
      {"/media/x/a.rec", kSourceRec, -1, "", 0, "/vdata.v"},
      {"/media/x/notes.txt", kSourceFile, -1, "", 0, "/vdata.v"},
      {"", kSourceNone, -1, "", 0, "/vdata.v"},
      {"ftp://host/x", kSourceNone, -1, "", 0, "/vdata.v"},  // unknown scheme,
      {"udp://10.0.0.2:5000", kSourceUdp, -1, "10.0.0.2", 5000, "/vdata.v"},
      {"http://cam.local/live/1", kSourceHttp, -1, "cam.local", 80, "/live/1"},
      {"http://cam.local:8080/", kSourceHttp, -1, "cam.local", 8080, "/vdata.v"},
      {"rmtp://recorder/ch2", kSourceRmtp, -1, "recorder", 10001, "/ch2"},
      {"rmtp://recorder/a:b", kSourceRmtp, -1, "recorder", 10001, "/a:b"},  // a colon after the '/' is no port
      {"stream://a", kSourceStream, -1, "a", 0, "/vdata.v"},
      {"mcast://a", kSourceMcast, -1, "a", 0, "/vdata.v"},
      {"MJPG://a", kSourceMjpgUri, -1, "a", 0, "/vdata.v"},
  };
  for (const Case& c : cases) {
    const SourcePath p = ClassifySourcePath(c.path);
    // EXPECT lets the remaining fields and rows run after a mismatch; the printed path tells which
    // row failed.
    EXPECT_EQ(p.type, c.type) << c.path;
    EXPECT_EQ(p.drive, c.drive) << c.path;
    EXPECT_EQ(p.host, c.host) << c.path;
    EXPECT_EQ(p.port, c.port) << c.path;
    EXPECT_EQ(p.streamPath, c.streamPath) << c.path;
  }
  // A recognised type need not be playable: the card is, an AVI file is not.
  EXPECT_TRUE(IsPlayableType(ClassifySourcePath("tov2://0").type));
  EXPECT_FALSE(IsPlayableType(ClassifySourcePath("a.avi").type));
  EXPECT_EQ(TrimPath(" \t/x/a.sd \r\n"), "/x/a.sd");
}
