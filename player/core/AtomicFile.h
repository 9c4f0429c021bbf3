#pragma once
// Whole-file reads with a size cap, and writes that replace a file in one
// step: a temporary file in the same folder, flushed, then renamed over the
// old one, so a failed write leaves the previous file as it was.

#include <cstdint>
#include <string>
#include <string_view>

enum class FileRead { kOk, kMissing, kError };

// Reads at most `maxBytes`; a longer file is an error (nothing is returned).
FileRead ReadWholeFile(const std::string& path, std::string* bytes, std::int64_t maxBytes,
                       std::string* error = nullptr);

// Replaces (or creates) the file. An existing file keeps its permissions.
// On failure the old file is untouched and `error` says what failed.
bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// The first `count` bytes of a file (fewer when it is shorter); false when it
// cannot be opened or read.
bool ReadFilePrefix(const std::string& path, std::size_t count, std::string* bytes);

// Creates the folder when missing (its parent must exist).
bool EnsureFolder(const std::string& path, std::string* error = nullptr);
