#pragma once
// Runs a program with an argument list (no shell) and collects its output.

#include <string>
#include <vector>

struct ProgramResult {
  int exitCode = -1;   // -1 when it could not be started or was killed
  std::string output;  // stdout and stderr together
};

ProgramResult RunProgram(const std::vector<std::string>& argv);
bool ProgramExists(const std::string& name);
