#pragma once
// How the last backup or export ended, so that the user interface never
// reports a failed or stopped copy as completed. The end-of-data message
// only says that a run is over; this says how.

#include <string>

enum class RunKind { None, Backup, Export };

enum class RunState {
  None,       // no backup or export since the controller was made
  Running,
  Completed,  // every block or the whole range was written and the files are in place
  Stopped,    // stopped before the end; `message` says what is left
  Failed,     // `message` says what failed; no file that looks complete was left
};

struct RunResult {
  RunKind kind = RunKind::None;
  RunState state = RunState::None;
  std::string message;  // for the user; empty when completed
};
