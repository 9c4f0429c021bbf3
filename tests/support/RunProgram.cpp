/*
 * Runs helper programs and forked test bodies, collecting their text through a pipe. Both runners
 * close their own write end, read until end of file and only then reap the child. ProgramExists()
 * lets callers find out beforehand whether a tool is there.
 */
#include "tests/support/RunProgram.h"

#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

ProgramResult RunProgram(const std::vector<std::string>& argv) {
  ProgramResult result;
  int pipefd[2];
  if (argv.empty() || pipe(pipefd) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipefd[1], 1);
  // Error text joins the normal output in one pipe, so callers can show it as the reason for a
  // failure.
  posix_spawn_file_actions_adddup2(&actions, pipefd[1], 2);
  posix_spawn_file_actions_addclose(&actions, pipefd[0]);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While the parent holds a write end, the read loop below would never see the end of the file.
  close(pipefd[1]);
  if (rc == 0) {
    char buf[4096];
    ssize_t n;
    while ((n = read(pipefd[0], buf, sizeof buf)) > 0) result.output.append(buf, std::size_t(n));
    int status = 0;
    // Reaped after reading: a child with more output than the pipe holds would block for ever if
    // waited for first.
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  }
  close(pipefd[0]);
  return result;
}

bool ProgramExists(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/sbin:/usr/bin:/sbin:/bin";
  // The system directories are added because an ordinary user's PATH may lack them, and tools such
  // as losetup are often there.
  dirs += ":/usr/sbin:/sbin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    const std::size_t end = dirs.find(':', start);
    const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // An empty entry is skipped: "/a::/b" looks in /a and /b only.
    if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

std::optional<std::string> RunAsNobody(const std::function<std::string()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return std::nullopt;
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return std::nullopt;
  }
  if (pid == 0) {
    close(fds[0]);
    // The group goes first, since after setuid() the process may no longer change it.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    // Runs in a copy of the process: what the body changes in memory is lost, and only its text
    // comes back.
    const std::string text = body();
    if (write(fds[1], text.data(), text.size()) < 0) _exit(3);
    // Leaves without exit handlers or flushing stdio buffers inherited from the parent, which
    // would otherwise print twice.
    _exit(0);
  }
  close(fds[1]);
  std::string text;
  char buf[512];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) text.append(buf, std::size_t(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // An empty text is a valid result; nullopt means that the body did not run to its end or its
  // text could not be passed on.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return text;
}
