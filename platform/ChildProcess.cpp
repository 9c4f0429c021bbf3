/*
 * Starts a program with its output and errors joined in one pipe, reads that pipe to its end and
 * then collects the exit status. Reading comes before waiting: a program that fills the pipe would
 * otherwise block while its parent waits for it to end.
 */
#include "platform/ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

extern char** environ;

namespace {

// The pointers lead into the given strings, which must stay alive and unchanged until the spawn.
// The closing null ends the list for exec.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (auto& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

std::vector<std::string> Environment(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    // Inherited entries that `extra` sets again are dropped, so the program does not find two
    // values under one name. Whole names are compared: "LANG=C" replaces LANG but leaves LANGUAGE.
    for (const auto& x : extra) replaced = replaced || x.substr(0, x.find('=')) == name;
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

void ReadAll(int fd, std::string* out) {
  char buf[4096];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    // Keep reading past the cap so the program never blocks on a full pipe.
    if (out->size() < kMaxChildOutput) out->append(buf, std::min<std::size_t>(std::size_t(n), kMaxChildOutput - out->size()));
  }
}

}  // namespace

ChildResult RunChild(const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
  ChildResult result;
  if (argv.empty()) return result;
  int pipefd[2];
  // Close-on-exec keeps both pipe ends out of the program; the copies made below as descriptors 1
  // and 2 do not inherit the flag.
  if (pipe2(pipefd, O_CLOEXEC) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipefd[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipefd[1], 2);
  std::vector<std::string> args = argv, env = Environment(environment);
  std::vector<char*> argp = Pointers(args), envp = Pointers(env);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // While this process holds the write end open, ReadAll would never see the end of the pipe.
  close(pipefd[1]);
  if (rc != 0) {
    close(pipefd[0]);
    result.output = argv[0] + ": " + std::strerror(rc);
    return result;
  }
  ReadAll(pipefd[0], &result.output);
  close(pipefd[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.started = true;
  // A program killed by a signal keeps exitCode -1 although started is true, so Ok() is false.
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}

std::string FirstOutputLine(const ChildResult& result) {
  const std::string& out = result.output;
  return out.substr(0, out.find('\n'));
}
