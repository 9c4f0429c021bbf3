// The viewer started as a user starts it: the tovrin2 program on a (virtual)
// X screen with "-f" and the demo recording, sound going to PulseAudio. Its
// channel windows must change picture and its sound must reach the sound
// server.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <thread>

#include "player/core/MainLayout.h"
#include "tests/support/DemoBackupFile.h"
#include "tests/support/PulseAudio.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace {

// A program running in the background until the object goes.
class Background {
 public:
  Background(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv) {
    // The process's environment with `extraEnv` (NAME=value) in place of what it names.
    std::vector<std::string> env(extraEnv);
    for (char** e = environ; *e; ++e) {
      const std::string entry(*e);
      const std::string name = entry.substr(0, entry.find('=') + 1);
      bool replaced = false;
      for (const auto& x : extraEnv) replaced |= x.rfind(name, 0) == 0;
      if (!replaced) env.push_back(entry);
    }
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    if (posix_spawnp(&m_pid, args[0], nullptr, nullptr, args.data(), envp.data()) != 0) m_pid = -1;
  }
  ~Background() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    for (int i = 0; i < 100 && waitpid(m_pid, nullptr, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
  }
  bool Running() const { return m_pid > 0 && waitpid(m_pid, nullptr, WNOHANG) == 0; }

 private:
  pid_t m_pid = -1;
};

// The pixels of an X screenshot ("xwd -root") as stored, 3 or 4 bytes each.
struct Screenshot {
  int width = 0, height = 0, bytesPerLine = 0, pixelBytes = 0;
  std::vector<std::uint8_t> pixels;

  bool Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto word = [&](int i) {
      const std::size_t o = std::size_t(i) * 4;
      return o + 4 <= b.size() ? (std::uint32_t(b[o]) << 24 | b[o + 1] << 16 | b[o + 2] << 8 | b[o + 3]) : 0u;
    };
    const std::uint32_t headerSize = word(0), bitsPerPixel = word(11), colours = word(19);
    width = int(word(4));
    height = int(word(5));
    bytesPerLine = int(word(12));
    const std::size_t start = headerSize + std::size_t(colours) * 12;
    pixelBytes = int(bitsPerPixel / 8);
    if ((pixelBytes != 3 && pixelBytes != 4) || start + std::size_t(bytesPerLine) * height > b.size()) {
      ADD_FAILURE() << path << ": " << b.size() << " bytes, header " << headerSize << ", " << bitsPerPixel
                    << " bits a pixel, " << width << "x" << height;
      return false;
    }
    pixels.assign(b.begin() + std::ptrdiff_t(start), b.end());
    return true;
  }
  // How many pixels of the rectangle differ between two shots.
  int Differences(const Screenshot& other, const LayoutRect& r) const {
    int n = 0;
    for (int y = r.top; y < r.bottom && y < height; ++y)
      for (int x = r.left; x < r.right && x < width; ++x) {
        const std::size_t o = std::size_t(y) * bytesPerLine + std::size_t(x) * pixelBytes;
        n += std::memcmp(&pixels[o], &other.pixels[o], std::size_t(pixelBytes)) != 0;
      }
    return n;
  }
};

bool Shoot(const std::string& display, const std::string& path, Screenshot* shot) {
  const ProgramResult r = RunProgram({"xwd", "-root", "-silent", "-display", display, "-out", path});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  return r.exitCode == 0 && shot->Load(path);
}

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

TEST(ViewerRun, PlaysTheDemoOnEveryChannelWithSoundOnAVirtualScreen) {
  if (!ProgramExists("Xvfb") || !ProgramExists("xwd")) GTEST_SKIP() << "Xvfb or xwd is not installed";
  const std::string sound = EnsurePulseAudio();
  if (!sound.empty()) GTEST_SKIP() << sound;
  TempDir dir;
  const std::string& demo = DemoBackupFile();

  // A display number of our own: the first whose socket is free.
  int n = 70 + int(getpid() % 20);
  while (access(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), F_OK) == 0) ++n;
  const std::string display = ":" + std::to_string(n);
  Background xvfb({"Xvfb", display, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"}, {});
  for (int i = 0; i < 100 && access(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), F_OK) != 0; ++i) Sleep(50);
  ASSERT_TRUE(xvfb.Running()) << "Xvfb did not start on " << display;

  Background viewer({TOVRIN2_BIN, "-f", demo}, {"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb"});
  Sleep(4000);
  ASSERT_TRUE(viewer.Running()) << "the viewer ended";

  const ProgramResult inputs = RunProgram({"pactl", "list", "sink-inputs"});
  EXPECT_NE(inputs.output.find("tovrin2"), std::string::npos) << "no sound stream of the viewer:\n" << inputs.output;

  Screenshot a, b;
  ASSERT_TRUE(Shoot(display, dir.File("a.xwd"), &a));
  Sleep(1000);
  ASSERT_TRUE(Shoot(display, dir.File("b.xwd"), &b));
  ASSERT_EQ(a.width, 1920);
  // The window is mode 0, at the screen's origin, with eight channel windows.
  const ChannelLayoutResult cells = ComputeChannelLayout(0, 8, false);
  for (int c = 0; c < kChannelCount; ++c)
    EXPECT_GT(a.Differences(b, cells.rects[std::size_t(c)]), 100) << "channel " << c + 1 << " shows no new picture";
}
