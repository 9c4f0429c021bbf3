#pragma once
// Files written whole or not at all, whole-file reads and the folder maker.
//
// A file is written under a temporary name of its own in the folder of its
// final name and renamed into place only when every write has succeeded, so
// a failed or abandoned write never leaves a file that looks whole. The
// temporary file is created new (never opened through a symbolic link or
// over an existing entry), under a name that carries the writing process's
// id; when a write starts, the temporary files that earlier writes of this
// program left in that folder (a killed process, a crash) are removed.
//
// Writes are buffered and checked; the first failure sticks, and every later
// call fails with the same reason. One thread at a time per object; any
// thread may use its own objects.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class AtomicFile {
 public:
  AtomicFile() = default;
  ~AtomicFile();  // abandons a file not yet committed
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Starts a new temporary file for `finalPath`. The final path is not
  // touched until Commit.
  [[nodiscard]] bool Create(const std::string& finalPath);
  // Appends at the end.
  [[nodiscard]] bool Write(const void* data, std::size_t length);
  // Writes at `offset`: over bytes already written (headers patched at the
  // end) or past the end, where the gap reads as zeros.
  [[nodiscard]] bool WriteAt(const void* data, std::size_t length, std::int64_t offset);
  // Asks the system to start writing a range to the disk (no wait, no result).
  void StartWriteback(std::int64_t offset, std::int64_t length);
  // Flushes, syncs and renames the file over its final path, keeping the
  // permissions of a file it replaces, then syncs the folder.
  [[nodiscard]] bool Commit();
  // Closes and deletes the temporary file.
  void Abandon();

  [[nodiscard]] bool IsOpen() const { return m_fd >= 0; }
  [[nodiscard]] bool Failed() const { return m_error != 0; }
  std::int64_t Size() const { return m_size; }
  const std::string& FinalPath() const { return m_final; }
  const std::string& TemporaryPath() const { return m_temp; }
  // What failed on which file and why, for a message to the user.
  std::string LastError() const;

 private:
  [[nodiscard]] bool Flush();
  bool Fail(int error, const char* operation);
  void Close();

  int m_fd = -1;
  std::string m_final;
  std::string m_temp;
  std::vector<char> m_buffer;
  std::int64_t m_size = 0;      // bytes written, buffered ones included
  std::int64_t m_flushed = 0;   // bytes on the file
  int m_error = 0;
  const char* m_operation = "";
};

// Replaces (or creates) the file in one step through an AtomicFile. On
// failure the old file is untouched and `error` says what failed.
[[nodiscard]] bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error = nullptr);

enum class FileRead { kOk, kMissing, kError };

// Reads at most `maxBytes`; a longer file is an error (nothing is returned).
[[nodiscard]] FileRead ReadWholeFile(const std::string& path, std::string* bytes, std::int64_t maxBytes,
                                     std::string* error = nullptr);
// The first `count` bytes of a plain file (fewer when it is shorter); false
// when it cannot be opened or read.
[[nodiscard]] bool ReadFilePrefix(const std::string& path, std::size_t count, std::string* bytes);

// True when `name` (no folder) is the form of our temporary files.
[[nodiscard]] bool IsTemporaryFileName(std::string_view name);

// Deletes a file; true when it is gone (also when it never existed).
bool RemoveFile(const std::string& path);

// The folder part of a path ("." for a bare name, "/" for the root).
std::string FolderOf(const std::string& path);

enum class FolderParents { kMustExist, kCreate };
// Creates the folder when it is missing, and with kCreate every missing
// folder on the way to it. False (with `error` saying which folder and why)
// when one cannot be made or an entry of its name is not a folder.
[[nodiscard]] bool CreateFolder(const std::string& folder, FolderParents parents, std::string* error = nullptr);
