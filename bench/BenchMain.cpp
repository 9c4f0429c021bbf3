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
  static int argc = 1;
  static char name[] = "tovbench";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) {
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

// tovbench [name-substring...]: runs every benchmark, or those whose names match.
int main(int argc, char** argv) {
  for (auto& [name, run] : Registry()) {
    bool wanted = argc < 2;
    for (int i = 1; i < argc; ++i) wanted = wanted || std::strstr(name, argv[i]);
    if (wanted) run();
  }
  return 0;
}
