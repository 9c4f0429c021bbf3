#pragma once
// Ends a test program that has used Qt's sound output as soon as its results
// are printed. The PulseAudio client inside Qt Multimedia can abort in its own
// teardown at process exit (an assertion in its main loop), which would turn
// a passing run into a failure. Sanitizer builds exit normally so that the
// leak check still runs.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "tests/support/TempDir.h"

#if defined(__SANITIZE_ADDRESS__)
#define TOV_TEST_NORMAL_EXIT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOV_TEST_NORMAL_EXIT 1
#endif
#endif

// For a main() that owns the application object: ends the process with the
// tests' result before that object and the libraries' statics are torn down.
inline int FinishTestProgram(int result) {
#ifndef TOV_TEST_NORMAL_EXIT
  RemoveRemainingTempDirs();  // static TempDirs are never destroyed
  std::fflush(nullptr);
  _exit(result);
#endif
  return result;
}

// For programs whose main() is Google Test's own: call once after the last
// test has run; the exit handler registered here runs before the statics
// made earlier are destroyed.
inline void ExitWithoutTeardownAfterResults() {
#ifndef TOV_TEST_NORMAL_EXIT
  std::atexit([] { FinishTestProgram(testing::UnitTest::GetInstance()->Passed() ? 0 : 1); });
#endif
}
