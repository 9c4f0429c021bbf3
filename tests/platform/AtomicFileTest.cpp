#include "platform/AtomicFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {
std::string Text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The temporary name a write of `finalPath` starts with in this process.
std::string FirstTemporaryName(const std::string& finalPath) {
  AtomicFile probe;
  EXPECT_TRUE(probe.Create(finalPath)) << probe.LastError();
  const std::string temp = probe.TemporaryPath();
  probe.Abandon();
  return temp;
}

// Runs `body` in a child process; `body` ends it with a kill, as a crash would.
void InKilledChild(const std::function<void()>& body) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    body();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
}
}  // namespace

// Someone who can write the target folder plants a symbolic link where the
// writer will put its temporary file: the link is neither followed nor
// written through, and the file still arrives whole under its final name.
TEST(AtomicFile, PlantedLinkAtTheTemporaryNameIsNotFollowed) {
  struct Case {
    const char* what;
    bool victimExists;
    bool atOldFixedName;
  };
  for (const Case& c : {Case{"link to a file, at the writer's name", true, false},
                        Case{"dangling link, at the writer's name", false, false},
                        Case{"link to a file, at <name>.partial", true, true}}) {
    SCOPED_TRACE(c.what);
    TempDir dir, elsewhere;
    const std::string final = dir.File("trip.avi");
    const std::string victim = elsewhere.File("victim");
    if (c.victimExists) WriteText(victim, "keep me");
    const std::string link = c.atOldFixedName ? final + ".partial" : FirstTemporaryName(final);
    ASSERT_EQ(::symlink(victim.c_str(), link.c_str()), 0);

    AtomicFile file;
    ASSERT_TRUE(file.Create(final)) << file.LastError();
    EXPECT_NE(file.TemporaryPath(), link);
    ASSERT_TRUE(file.Write("new bytes", 9));
    ASSERT_TRUE(file.Commit()) << file.LastError();

    EXPECT_EQ(Text(final), "new bytes");
    EXPECT_FALSE(fs::is_symlink(final));
    if (c.victimExists)
      EXPECT_EQ(Text(victim), "keep me");
    else
      EXPECT_FALSE(fs::exists(victim)) << "nothing is created through a dangling link";
  }
}

// A write that a crash or a kill ended leaves its temporary file; the next
// write into that folder removes it.
TEST(AtomicFile, KilledWritesTemporaryFileIsGoneAfterTheNextWrite) {
  TempDir dir;
  InKilledChild([&] {
    AtomicFile file;
    if (file.Create(dir.File("trip.avi")) && file.Write("half", 4)) ::kill(::getpid(), SIGKILL);
  });
  ASSERT_EQ(dir.Entries().size(), 1u) << "the killed write left its temporary file";
  ASSERT_TRUE(IsTemporaryFileName(*dir.Entries().begin()));

  std::string error;
  ASSERT_TRUE(WriteFileAtomic(dir.File("Config.ini"), "[a]\n", &error)) << error;
  EXPECT_EQ(dir.Entries(), std::set<std::string>{"Config.ini"});
}

// Cleaning a folder never removes a temporary file that a write still
// running needs: one of this process, one of another live process.
TEST(AtomicFile, TemporaryFilesOfRunningWritesAreKept) {
  TempDir dir;
  int toChild[2], toParent[2];
  ASSERT_EQ(pipe(toChild), 0);
  ASSERT_EQ(pipe(toParent), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    AtomicFile file;
    const char ok = file.Create(dir.File("other.avi")) ? 'y' : 'n';
    (void)!write(toParent[1], &ok, 1);
    char go = 0;
    (void)!read(toChild[0], &go, 1);  // until the parent has written its file
    _exit(file.Commit() ? 0 : 1);
  }
  char ok = 0;
  ASSERT_EQ(read(toParent[0], &ok, 1), 1);
  ASSERT_EQ(ok, 'y');

  AtomicFile running;
  ASSERT_TRUE(running.Create(dir.File("trip.avi")));
  ASSERT_TRUE(running.Write("part", 4));
  std::string error;
  ASSERT_TRUE(WriteFileAtomic(dir.File("trip.srt"), "1\n", &error)) << error;
  ASSERT_TRUE(running.Commit()) << running.LastError();

  ASSERT_EQ(write(toChild[1], "g", 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other process's file was kept";
  EXPECT_EQ(dir.Entries(), (std::set<std::string>{"other.avi", "trip.avi", "trip.srt"}));
  EXPECT_EQ(Text(dir.File("trip.avi")), "part");
}

// Threads writing side by side into one folder (the channels of an export):
// each write's cleaning of the folder leaves the others' new files alone,
// and two writes of one name in this process take different temporary names.
TEST(AtomicFile, WritesOnManyThreadsInOneFolderAllSucceed) {
  TempDir dir;
  constexpr int kThreads = 8, kFiles = 150;
  std::atomic<int> failed{0};
  std::string firstError;
  std::mutex errorLock;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kFiles; ++i) {
        // Half the threads write one shared name over and over.
        const std::string name = t % 2 ? "shared.srt" : "t" + std::to_string(t) + "-" + std::to_string(i) + ".avi";
        AtomicFile file;
        if (file.Create(dir.File(name)) && file.Write("x", 1) && file.Commit()) continue;
        if (failed.fetch_add(1) == 0) {
          std::lock_guard<std::mutex> lock(errorLock);
          firstError = file.LastError();
        }
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(failed.load(), 0) << firstError;
  EXPECT_EQ(dir.Entries().size(), std::size_t(kThreads / 2 * kFiles + 1)) << "no temporary file left";
}

// A replaced file keeps its permissions; a write that cannot be renamed into
// place says which file and leaves nothing behind.
TEST(AtomicFile, ReplacingKeepsPermissionsAndAFailedRenameLeavesNothing) {
  TempDir dir;
  const std::string path = dir.File("wifi_cfg.txt");
  WriteText(path, "old");
  ASSERT_EQ(chmod(path.c_str(), 0600), 0);
  std::string error;
  ASSERT_TRUE(WriteFileAtomic(path, "new", &error)) << error;
  EXPECT_EQ(Text(path), "new");
  struct stat st{};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);

  const std::string folder = dir.File("car_set");
  ASSERT_TRUE(fs::create_directory(folder));
  EXPECT_FALSE(WriteFileAtomic(folder, "x", &error));
  EXPECT_NE(error.find(folder), std::string::npos) << error;
  EXPECT_EQ(dir.Entries(), (std::set<std::string>{"car_set", "wifi_cfg.txt"}));
}

TEST(AtomicFile, CreateFolder) {
  struct Case {
    const char* what;
    const char* folder;
    FolderParents parents;
    bool made;
    const char* errorHas;
  };
  for (const Case& c : {Case{"nested, parents made", "a/b/c", FolderParents::kCreate, true, ""},
                        Case{"existing folder", ".", FolderParents::kMustExist, true, ""},
                        Case{"parent missing", "x/y", FolderParents::kMustExist, false, "x/y"},
                        Case{"a file in the way", "file/z", FolderParents::kCreate, false, "in the way"}}) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteText(dir.File("file"), "");
    std::string error;
    const std::string folder = dir.File(c.folder);
    EXPECT_EQ(CreateFolder(folder, c.parents, &error), c.made) << error;
    EXPECT_EQ(fs::is_directory(folder), c.made);
    EXPECT_NE(error.find(c.errorHas), std::string::npos) << error;
  }
}
