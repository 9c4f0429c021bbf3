// Single steps through the flat interface, as the play controls send them:
// from a pause, every channel with video shows the picture after (or
// before) the one it shows, however the steps and resumes follow each
// other, and play then goes on from there on every channel.

#include "tests/support/PlaybackFixture.h"
#include "tests/support/PlaybackHarness.h"

namespace {

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Commands: 'f' / 'b' a step forward / back, then the pictures are checked;
// 'F' / 'B' the same without waiting for them; 'p' play (normal speed, resume).
class Stepper {
 public:
  explicit Stepper(Playback& play) : m_play(play) {}

  // Pauses once every channel has shown `pictures`; what each then holds.
  void PauseAfter(int pictures) {
    for (int c = 0; c < 8; ++c) ASSERT_TRUE(m_play.WaitForPictures(c, pictures)) << "channel " << c;
    EngPause(m_play.Ctrl(), true);
    m_play.SettleAll();
    for (int c = 0; c < 8; ++c) {
      m_seen.push_back(m_play.Shown(c).size());
      m_model.push_back(m_play.Shown(c).back());
      m_expected.emplace_back();
    }
  }

  void Run(const std::string& commands) {
    for (char command : commands) {
      SCOPED_TRACE(std::string("command ") + command);
      if (command == 'p') return ExpectPlayingOn();
      const bool forward = command == 'f' || command == 'F';
      EngSetSpeed(m_play.Ctrl(), forward ? 1.1 : -1.1);
      EngPause(m_play.Ctrl(), false);
      m_unsure = m_unsure || command == 'B';
      for (int c = 0; c < 8; ++c) {
        int& at = m_model[std::size_t(c)];
        const int next = forward ? at + 1 : std::max(at - 1, 0);  // nothing before the first picture
        if (next != at) m_expected[std::size_t(c)].push_back(next);
        at = next;
      }
      if (command == 'f' || command == 'b') ExpectHolding();
    }
  }

 private:
  // Every channel shows the pictures of the steps, one each, and holds the last.
  void ExpectHolding() {
    for (int c = 0; c < 8; ++c) {
      const std::size_t want = m_seen[std::size_t(c)] + m_expected[std::size_t(c)].size();
      for (int i = 0; i < 2000 && m_play.Shown(c).size() < want; ++i) Sleep(10);
    }
    Sleep(300);  // nothing more may come
    EXPECT_TRUE(m_play.Ctrl()->m_pause.load()) << "a step leaves the engine paused";
    for (int c = 0; c < 8; ++c) {
      const std::vector<int> shown = m_play.Shown(c);
      const std::vector<int> since(shown.begin() + long(std::min(m_seen[std::size_t(c)], shown.size())), shown.end());
      EXPECT_EQ(since, m_expected[std::size_t(c)]) << "channel " << c;
      m_seen[std::size_t(c)] = shown.size();
      m_expected[std::size_t(c)].clear();
    }
  }

  // Play goes on on every channel, from the picture after the one held
  // when every step was waited for.
  void ExpectPlayingOn() {
    EngSetSpeed(m_play.Ctrl(), 1.0);
    EngPause(m_play.Ctrl(), false);
    for (int c = 0; c < 8; ++c) {
      const int held = m_model[std::size_t(c)];
      std::vector<int> shown;
      for (int i = 0; i < 6000; ++i, Sleep(10)) {
        shown = m_play.Shown(c);
        if (!shown.empty() && shown.back() >= held + 10) break;
      }
      ASSERT_GE(shown.back(), held + 10) << "channel " << c << " plays on";
      if (m_unsure) continue;
      ASSERT_GT(shown.size(), m_seen[std::size_t(c)]);
      EXPECT_EQ(shown[m_seen[std::size_t(c)]], held + 1) << "channel " << c << " plays on from its next picture";
    }
  }

  Playback& m_play;
  std::vector<std::size_t> m_seen;         // pictures each channel had shown at the last check
  std::vector<int> m_model;                // the picture each channel should show
  std::vector<std::vector<int>> m_expected;  // the pictures to come since the last check
  bool m_unsure = false;                   // a step was not waited for: where play goes on from is open
};

struct StepCase {
  const char* what;
  int pauseAfter;  // pictures shown on every channel before the pause
  const char* commands;
};

}  // namespace

TEST(FrameSteps, EveryChannelTakesEveryStepAndPlaysOn) {
  const StepCase cases[] = {
      {"back, then play", 60, "bp"},
      {"back and forth across groups of pictures", 45, "bbbbfffffbp"},
      {"back within the first second, down to the first picture and past it", 4, "bbbbbbfp"},
      {"steps sent faster than the channels show them", 30, "FFFfbBBbfp"},
      {"play at once after a step back", 60, "Bp"},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.what);
    Playback play(EightChannelTrip());
    ASSERT_TRUE(play.Play(1.0));
    Stepper steps(play);
    steps.PauseAfter(c.pauseAfter);
    steps.Run(c.commands);
  }
}
