/*
 * Asks a running daemon first and starts one only if none answers.
 */
#include "tests/support/PulseAudio.h"

#include <chrono>
#include <thread>

#include "tests/support/RunProgram.h"

std::string EnsurePulseAudio() {
  if (!ProgramExists("pulseaudio")) return "pulseaudio is not installed";
  if (RunProgram({"pulseaudio", "--check"}).exitCode == 0) return "";
  // As root PulseAudio needs --system or this explicit permission.
  const ProgramResult r = RunProgram({"pulseaudio", "-D", "--exit-idle-time=-1", "--disallow-exit"});
  // The new daemon may not answer at once, so it is asked up to 50 times, 100 ms apart, for about
  // five seconds or more.
  for (int i = 0; i < 50; ++i) {
    if (RunProgram({"pulseaudio", "--check"}).exitCode == 0) return "";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return "could not start pulseaudio: " + r.output;
}
