#pragma once
// The demo recording (eight channels with real streams) as a backup file,
// written once per test program.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TempDir.h"
#include "tools/fixture/CardFixture.h"
#include "tools/fixture/StreamFixture.h"

inline const std::string& DemoBackupFile() {
  static TempDir dir;
  static const std::string path = [] {
    std::string error;
    if (!WriteSdFile(DemoStream().card, dir.File("demo.sd"), true, &error)) ADD_FAILURE() << error;
    return dir.File("demo.sd");
  }();
  return path;
}
