#pragma once
// A file written under a temporary name beside its final one and renamed into
// place only when every write has succeeded, so a failed or abandoned write
// never leaves a file that looks whole. Writes are buffered and checked; the
// first failure sticks, and every later call fails with the same reason.
//
// One thread at a time per object.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class AtomicFile {
 public:
  AtomicFile() = default;
  ~AtomicFile();  // abandons a file not yet committed
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Starts a new temporary file for `finalPath` (an older temporary file of
  // the same name is replaced). The final path is not touched until Commit.
  bool Create(const std::string& finalPath);
  // Appends at the end.
  bool Write(const void* data, std::size_t length);
  // Overwrites bytes already appended (headers patched at the end).
  bool WriteAt(const void* data, std::size_t length, std::int64_t offset);
  // Flushes, syncs and renames the file over its final path.
  bool Commit();
  // Closes and deletes the temporary file.
  void Abandon();

  bool IsOpen() const { return m_fd >= 0; }
  bool Failed() const { return m_error != 0; }
  std::int64_t Size() const { return m_size; }
  const std::string& FinalPath() const { return m_final; }
  const std::string& TemporaryPath() const { return m_temp; }
  // What failed on which file and why, for a message to the user.
  std::string LastErrorText() const;

 private:
  bool Flush();
  bool Fail(int error, const char* operation);

  int m_fd = -1;
  std::string m_final;
  std::string m_temp;
  std::vector<char> m_buffer;
  std::int64_t m_size = 0;      // bytes appended, buffered ones included
  std::int64_t m_flushed = 0;   // bytes on the file
  int m_error = 0;
  const char* m_operation = "";
};

// The name a file is written under until it is complete.
std::string TemporaryPathFor(const std::string& finalPath);
// Deletes a file; true when it is gone (also when it never existed).
bool RemoveFile(const std::string& path);
// Renames a file over another one in the same folder.
bool ReplaceFile(const std::string& from, const std::string& to, std::string* error);
// Creates every folder on the way to the path's last separator; the part
// after it (a file name or a name prefix) is not created. False when a folder
// cannot be made or an entry on the way is not a folder.
bool CreatePathFolders(const std::string& path, std::string* error = nullptr);
