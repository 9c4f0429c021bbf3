// The viewer started as a user starts it: the tovrin2 program on a (virtual)
// X screen with "-f" and the demo recording, sound going to PulseAudio. Its
// channel windows must change picture and its sound must reach the sound
// server; the map floats as a window of its own and shows its page.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "player/core/MainLayout.h"
#include "tests/player/ScreenPixels.h"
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
  pid_t Pid() const { return m_pid; }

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

// An X server of our own. Test programs start side by side and may pick the
// same free display number; Xvfb's lock file says whose server won, and the
// loser moves on to the next number.
class VirtualScreen {
 public:
  VirtualScreen() {
    const int first = 70 + int(getpid() % 20);
    for (int n = first; n < first + 40 && !m_xvfb; ++n) {
      if (access(Socket(n).c_str(), F_OK) == 0 || access(Lock(n).c_str(), F_OK) == 0) continue;
      auto xvfb = std::make_unique<Background>(
          std::vector<std::string>{"Xvfb", ":" + std::to_string(n), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"},
          std::vector<std::string>{});
      if (!Serves(*xvfb, n)) continue;
      display = ":" + std::to_string(n);
      m_xvfb = std::move(xvfb);
    }
  }
  bool Running() const { return m_xvfb && m_xvfb->Running() && access(Socket(Number()).c_str(), F_OK) == 0; }
  std::string display;

 private:
  static std::string Socket(int n) { return "/tmp/.X11-unix/X" + std::to_string(n); }
  static std::string Lock(int n) { return "/tmp/.X" + std::to_string(n) + "-lock"; }
  int Number() const { return std::stoi(display.substr(1)); }
  // True once display n's socket is up and its lock names this server.
  static bool Serves(const Background& xvfb, int n) {
    for (int i = 0; i < 200 && xvfb.Running(); ++i) {
      if (access(Socket(n).c_str(), F_OK) == 0) {
        std::ifstream lock(Lock(n));
        long pid = 0;
        return lock >> pid && pid == long(xvfb.Pid()) && xvfb.Running();
      }
      Sleep(50);
    }
    return false;
  }
  std::unique_ptr<Background> m_xvfb;
};

// A window's place and size on the screen, from xdotool.
struct WindowBox {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const WindowBox&) const = default;
};

// xdotool on `display`.
ProgramResult XdoTool(const std::string& display, std::vector<std::string> args) {
  args.insert(args.begin(), {"env", "DISPLAY=" + display, "xdotool"});
  return RunProgram(args);
}

// The first visible window whose name matches `pattern`, if any.
std::optional<WindowBox> VisibleWindow(const std::string& display, const std::string& pattern) {
  const ProgramResult ids = XdoTool(display, {"search", "--onlyvisible", "--name", pattern});
  if (ids.exitCode != 0 || ids.output.empty()) return std::nullopt;
  const std::string id = ids.output.substr(0, ids.output.find('\n'));
  const ProgramResult g = XdoTool(display, {"getwindowgeometry", "--shell", id});
  if (g.exitCode != 0) return std::nullopt;
  auto field = [&](const std::string& name) {
    const std::size_t at = g.output.find(name + "=");
    return at == std::string::npos ? -1 : std::atoi(g.output.c_str() + at + name.size() + 1);
  };
  return WindowBox{field("X"), field("Y"), field("WIDTH"), field("HEIGHT")};
}

// Polls `done` every 100 ms until it holds or `ms` have passed.
bool WaitUntil(const std::function<bool()>& done, int ms) {
  for (int waited = 0; waited < ms; waited += 100) {
    if (done()) return true;
    Sleep(100);
  }
  return done();
}

// A double click, a second one on the detached window, a third on the full
// screen; then detach and Esc. A press and drag on a docked picture leaves
// the main window where it is.
void CheckChannelWindows(bool windowManager) {
  if (!ProgramExists("Xvfb") || !ProgramExists("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  VirtualScreen screen;
  ASSERT_TRUE(screen.Running()) << "Xvfb did not start on " << screen.display;
  std::unique_ptr<Background> manager;
  if (windowManager) {
    manager = std::make_unique<Background>(std::vector<std::string>{"openbox"},
                                           std::vector<std::string>{"DISPLAY=" + screen.display});
    Sleep(1500);  // the manager takes the screen
    ASSERT_TRUE(manager->Running()) << "openbox ended";
  }
  Background viewer({TOVRIN2_BIN, "-f", DemoBackupFile()}, {"DISPLAY=" + screen.display, "QT_QPA_PLATFORM=xcb"});
  const std::string mainName = "^TOVRIN PLAYER$", channelName = "^Channel-02 ";
  std::optional<WindowBox> main;
  ASSERT_TRUE(WaitUntil([&] { return (main = VisibleWindow(screen.display, mainName)).has_value(); }, 20000))
      << "no main window";
  Sleep(3000);  // the channels show pictures, so a detached window has the picture's size
  ASSERT_TRUE(viewer.Running()) << "the viewer ended";

  const LayoutRect cell = ComputeChannelLayout(0, 8, false).rects[1];
  const std::string cx = std::to_string(main->x + (cell.left + cell.right) / 2);
  const std::string cy = std::to_string(main->y + (cell.top + cell.bottom) / 2);
  const std::string mx = std::to_string(main->x + main->width / 2), my = std::to_string(main->y + main->height / 2);
  auto doubleClick = [&](const std::string& x, const std::string& y) {
    XdoTool(screen.display, {"mousemove", x, y, "sleep", "0.2", "click", "--repeat", "2", "--delay", "80", "1"});
  };
  auto channelIs = [&](int width, int height) {
    return WaitUntil([&] {
      const auto w = VisibleWindow(screen.display, channelName);
      return width == 0 ? !w : w && w->width == width && w->height == height;
    }, 5000);
  };

  XdoTool(screen.display, {"mousemove", cx, cy, "mousedown", "1", "sleep", "0.1", "mousemove_relative", "40", "30",
                           "sleep", "0.1", "mousemove_relative", "60", "40", "sleep", "0.1", "mouseup", "1"});
  Sleep(500);
  EXPECT_EQ(VisibleWindow(screen.display, mainName), main) << "a drag on a picture moved the main window";

  doubleClick(cx, cy);
  EXPECT_TRUE(channelIs(1280, 720)) << "detached at the picture's size";
  doubleClick(mx, my);
  EXPECT_TRUE(channelIs(1920, 1080)) << "full screen";
  doubleClick(mx, my);
  EXPECT_TRUE(channelIs(0, 0)) << "docked again";

  doubleClick(cx, cy);
  ASSERT_TRUE(channelIs(1280, 720));
  XdoTool(screen.display, {"mousemove", mx, my, "click", "1", "sleep", "0.3", "key", "Escape"});
  EXPECT_TRUE(channelIs(0, 0)) << "Esc docks";
  EXPECT_TRUE(viewer.Running());
}



}  // namespace

TEST(ViewerRun, PlaysTheDemoOnEveryChannelWithSoundOnAVirtualScreen) {
  if (!ProgramExists("Xvfb") || !ProgramExists("xwd")) GTEST_SKIP() << "Xvfb or xwd is not installed";
  const std::string sound = EnsurePulseAudio();
  if (!sound.empty()) GTEST_SKIP() << sound;
  TempDir dir;
  const std::string& demo = DemoBackupFile();

  VirtualScreen screen;
  const std::string& display = screen.display;
  ASSERT_TRUE(screen.Running()) << "Xvfb did not start on " << display;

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

TEST(ViewerRun, ChannelWindowsCycleWithoutAWindowManager) { CheckChannelWindows(false); }

TEST(ViewerRun, ChannelWindowsCycleUnderAWindowManager) {
  if (!ProgramExists("openbox")) GTEST_SKIP() << "openbox is not installed (tools/install-deps.sh adds it)";
  CheckChannelWindows(true);
}

// Four channels, then Map: the map floats as a window of its own over the
// main window and shows its page (light; the skin beneath is dark).
TEST(ViewerRun, TheFloatingMapShowsItsPageOnAVirtualScreen) {
  if (!ProgramExists("Xvfb") || !ProgramExists("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  // A copy of the program in a folder of its own: the layout switch is saved
  // in the program's folder, and the other runs start in the 8-channel layout.
  TempDir folder;
  const std::string program = folder.File("tovrin2");
  std::error_code copyError;
  std::filesystem::copy_file(TOVRIN2_BIN, program, copyError);
  ASSERT_FALSE(copyError) << "cannot copy the program: " << copyError.message();
  VirtualScreen screen;
  ASSERT_TRUE(screen.Running()) << "Xvfb did not start on " << screen.display;
  Background viewer({program, "-f", DemoBackupFile()}, {"DISPLAY=" + screen.display, "QT_QPA_PLATFORM=xcb"});
  std::optional<WindowBox> main;
  ASSERT_TRUE(WaitUntil([&] { return (main = VisibleWindow(screen.display, "^TOVRIN PLAYER$")).has_value(); }, 20000))
      << "no main window";
  auto click = [&](int id) {
    const SkinRow* row = FindSkinRow(0, id);
    ASSERT_NE(row, nullptr) << "no button " << id;
    XdoTool(screen.display, {"mousemove", std::to_string(main->x + (row->rect.left + row->rect.right) / 2),
                             std::to_string(main->y + (row->rect.top + row->rect.bottom) / 2), "sleep", "0.2",
                             "click", "1"});
  };
  constexpr int kLayout4 = 1553, kMap = 1032;
  click(kLayout4);
  Sleep(500);
  click(kMap);
  std::optional<WindowBox> map;
  ASSERT_TRUE(WaitUntil([&] { return (map = VisibleWindow(screen.display, "^Map$")).has_value(); }, 10000))
      << "no floating map window";
  double light = 0;
  const bool shown = WaitUntil([&] {
    light = LightShare(screen.display, {map->x, map->y, map->width, map->height}, 160);
    return light > 0.5;
  }, 60000);
  EXPECT_TRUE(shown) << "the floating map at " << map->x << "," << map->y << " " << map->width << "x" << map->height
                     << " shows its page on only " << int(light * 100) << "% of its pixels";
  EXPECT_TRUE(viewer.Running());
}

// The usage is printed without a display to open.
TEST(ViewerRun, HelpPrintsTheUsageWithoutADisplay) {
  const ProgramResult r =
      RunProgram({"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM", TOVRIN2_BIN, "--help"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("-f FILE"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("-x"), std::string::npos) << r.output;
}
