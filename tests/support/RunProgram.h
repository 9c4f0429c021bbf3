#pragma once
// Runs a program with an argument list (no shell) and collects its output.

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct ProgramResult {
  int exitCode = -1;   // -1 when it could not be started or was killed
  std::string output;  // stdout and stderr together
};

ProgramResult RunProgram(const std::vector<std::string>& argv);
bool ProgramExists(const std::string& name);

// Runs `body` in a child process as the user and group nobody (65534) and
// gives back what it returned; nothing when the child could not become
// nobody or failed. Needs root.
std::optional<std::string> RunAsNobody(const std::function<std::string()>& body);
