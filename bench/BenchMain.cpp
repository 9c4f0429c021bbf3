/*
 * Gathers the benchmarks that TOV_BENCH registers during static initialisation, then runs the
 * selected ones one after another, their figures going to stdout through Report. RunAlone starts
 * this same executable again with --alone and copies the child's output into its own.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include <QApplication>

#include "bench/Bench.h"
#include "player/ui/MapDlg.h"
#include "tests/support/RunProgram.h"

namespace {
std::vector<std::pair<const char*, std::function<void()>>>& Registry() {
  // A function-local static is built on first use, so registrations from other source files work
  // in whatever order their initialisers run.
  static std::vector<std::pair<const char*, std::function<void()>>> r;
  return r;
}
using Clock = std::chrono::steady_clock;
}  // namespace

BenchRegistration::BenchRegistration(const char* name, std::function<void()> run) {
  Registry().emplace_back(name, std::move(run));
}

void Report(const std::string& name, double value, const char* unit) {
  std::printf("%s: %.3f%s%s\n", name.c_str(), value, *unit ? " " : "", unit);
  std::fflush(stdout);
}

void EnsureGuiApp() {
  // QApplication keeps references to argc and argv, so they must outlive this call.
  static int argc = 1;
  static char name[] = "tovbench";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) {
    // Qt picks its platform plugin while the application is constructed, so this has to be set
    // first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    PrepareWebEngine();
    new QApplication(argc, argv);  // lives for the rest of the run; the map needs widgets
  }
}

double BestSeconds(int runs, const std::function<void()>& body) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    const auto t0 = Clock::now();
    body();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
  }
  return best;
}

double ProgramSeconds(const std::vector<std::string>& argv) {
  const auto t0 = Clock::now();
  const ProgramResult r = RunProgram(argv);
  if (r.exitCode != 0) std::fprintf(stderr, "bench: %s failed: %s\n", argv[0].c_str(), r.output.c_str());
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

void RunAlone(const std::string& name) {
  std::fflush(stdout);
  const ProgramResult r = RunProgram({"/proc/self/exe", "--alone", name});
  std::fputs(r.output.c_str(), stdout);
  if (r.exitCode != 0) Report(name + "_failed", 0);
  std::fflush(stdout);
}

// tovbench [name-substring...]: runs every benchmark, or those whose names
// match; names starting with "Alone" run only through RunAlone.
// tovbench --alone NAME: runs that one benchmark.
int main(int argc, char** argv) {
  // With --alone the name must match exactly: AloneBackward720 as a substring would also select
  // AloneBackward720LongGroups. Otherwise one matching argument is enough, and names starting with
  // Alone are skipped even then.
  const bool alone = argc == 3 && std::strcmp(argv[1], "--alone") == 0;
  for (auto& [name, run] : Registry()) {
    bool wanted = argc < 2;
    for (int i = 1; i < argc; ++i) wanted = wanted || std::strstr(name, argv[i]);
    if (alone ? std::strcmp(name, argv[2]) == 0 : wanted && std::strncmp(name, "Alone", 5) != 0) run();
  }
  return 0;
}
