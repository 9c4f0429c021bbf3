#pragma once
// A small harness: each benchmark registers a function that prints its
// figures as "name: value" lines through Report.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

struct BenchRegistration {
  BenchRegistration(const char* name, std::function<void()> run);
};

#define TOV_BENCH(name)                                        \
  static void name();                                          \
  static BenchRegistration name##_registration(#name, &name);  \
  static void name()

void Report(const std::string& name, double value, const char* unit = "");

// Wall-clock seconds of the fastest of `runs` calls.
double BestSeconds(int runs, const std::function<void()>& body);
// Wall-clock seconds of running a program with an argument list.
double ProgramSeconds(const std::vector<std::string>& argv);
// Runs the benchmark of that name in a process of its own (a fresh heap,
// for memory figures) and passes its figures on.
void RunAlone(const std::string& name);
// Makes the offscreen application the engine's pictures and overlay and
// the map page need, once for the whole run.
void EnsureGuiApp();
