#pragma once
// Runs a program with an argument vector: no shell ever sees the arguments,
// so names, paths and values pass to the program exactly as given. The
// program's input is /dev/null (a program that asks a question gets no
// answer); its output and errors are collected together.
//
// Blocks the calling thread until the program ends. Any thread.

#include <string>
#include <vector>

struct ChildResult {
  bool started = false;  // false: the program could not be run (missing, no rights)
  int exitCode = -1;     // -1 when it did not end normally
  std::string output;    // stdout and stderr, cut after kMaxChildOutput bytes

  [[nodiscard]] bool Ok() const { return started && exitCode == 0; }
};

// More output than a tool run for a few files writes is not kept.
constexpr std::size_t kMaxChildOutput = 1 << 20;

// argv[0] is looked up on PATH. `environment` entries ("NAME=value") are
// added to the caller's environment for this run.
[[nodiscard]] ChildResult RunChild(const std::vector<std::string>& argv,
                                   const std::vector<std::string>& environment = {});

// The first line of a program's output, for a message ("" when it wrote nothing).
std::string FirstOutputLine(const ChildResult& result);
