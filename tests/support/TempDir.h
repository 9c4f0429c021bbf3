#pragma once
// A fresh folder for one test, removed with everything in it at the end.

#include <set>
#include <string>

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return m_path; }
  std::string File(const std::string& name) const { return m_path + "/" + name; }
  // The names in the folder (hidden ones too), without its subfolders' contents.
  std::set<std::string> Entries() const;

 private:
  std::string m_path;
};

// Removes every TempDir folder still there: for a program that ends without
// destroying its statics (tests/support/QuickExit.h), which would leave the
// folders of static TempDirs behind.
void RemoveRemainingTempDirs();

// Sets TZ for the life of the object and restores the old value after.
// Refuses (throws, or aborts on the way out) while an engine thread runs:
// a test that needs a zone sets it before the engine starts.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* tz);
  ~ScopedTimeZone();

 private:
  std::string m_old;
  bool m_had = false;
};
