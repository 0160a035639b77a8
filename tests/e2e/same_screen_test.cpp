// The screen a terminal ends up showing does not depend on how the program
// got it there: with repeats and column moves or without, and on a terminal
// that wraps at once after its last column.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "program_screens.h"
#include "program_test.h"

namespace ostravander::e2e {
namespace {

using namespace std::chrono_literals;

// From the main menu, the keys to a screen and a text it shows.
struct Step {
  const char* name;
  std::vector<std::string> keys;
  const char* shown;
};

const Step kSteps[] = {
    {"the main menu", {}, kAboutHint},
    {"About", {"Enter"}, "About This Program"},
    {"the menu again", {"Escape"}, kAboutHint},
    {"the story", {"Down", "Enter"}, "More About Ostravander"},
    {"the story's end", {"C-NPage"}, "playground.  Enjoy."},
    {"the catalog", {"Escape", "Down", "Enter"}, "Other Ombrevaldo Programs"},
    {"the menu on the catalog", {"x"}, kCatalogHint},
    {"the Master of Time prompt", {"Down", "Enter"}, " Refuse  "},
};

class SameScreenTest : public ProgramTest {
 protected:
  // The screen once it has stopped changing, the clock aside.
  CapturedScreen Settled() {
    CapturedScreen last = pane().Capture(true);
    for (int tries = 0; tries < 50; ++tries) {
      std::this_thread::sleep_for(100ms);
      CapturedScreen now = pane().Capture(true);
      if (SameButTheClock(now, last)) return now;
      last = now;
    }
    return last;
  }

  // What runs on from one run to the next: the memory About tells of, and
  // the clocks, the title bar's and the prompt's.
  static testing::SkippedCells RunningCells(const CapturedScreen& screen) {
    std::vector<std::pair<int, int>> running(static_cast<std::size_t>(screen.rows()));
    for (int row = 1; row <= screen.rows(); ++row) {
      auto& [first, length] = running[static_cast<std::size_t>(row - 1)];
      if (const int col = screen.Find("Memory Available:", row); col != 0) {
        first = col;
        length = 30;
      }
      for (const char* half : {" a.m.", " p.m."}) {
        if (const int col = screen.Find(half, row); col != 0) {
          first = col - 8;
          length = 13;
        }
      }
    }
    return [running](int col, int row) {
      const auto [first, length] = running[static_cast<std::size_t>(row - 1)];
      return InTheClockField(col, row) || (col >= first && col < first + length);
    };
  }
};

// tmux interprets the repeat, which xterm-256color lists and tmux-256color
// does not, and the column move, CR and LF both entries list: every screen
// comes out cell for cell, colours and all, as with tmux's own entry. Also
// where TMUX does not reach the program (sudo, su -, env -i, ssh from a
// pane), so that only asking the terminal shows that tmux repeats ASCII
// alone.
TEST_F(SameScreenTest, XtermsEntryDrawsEveryScreenAsTmuxsOwnInTmux) {
  PaneOptions tmux_entry;
  tmux_entry.environment = {"TERM=tmux-256color"};
  ASSERT_NO_FATAL_FAILURE(StartAtMainMenu(tmux_entry));
  std::vector<CapturedScreen> screens;
  for (const Step& step : kSteps) {
    if (!step.keys.empty()) pane().Keys(step.keys);
    ASSERT_TRUE(pane().WaitFor(step.name, [&](const CapturedScreen& s) {
      return s.Contains(step.shown);
    }));
    screens.push_back(Settled());
  }
  const std::vector<std::string> xterm_entries[] = {{"TERM=xterm-256color"},
                                                    {"TERM=xterm-256color", "TMUX"}};
  for (const std::vector<std::string>& environment : xterm_entries) {
    const std::string as = environment.size() == 1 ? "" : ", TMUX unset";
    PaneOptions xterm_entry;
    xterm_entry.environment = environment;
    ASSERT_NO_FATAL_FAILURE(StartAtMainMenu(xterm_entry));
    for (std::size_t i = 0; i < std::size(kSteps); ++i) {
      const auto skipped = RunningCells(screens[i]);
      if (!kSteps[i].keys.empty()) pane().Keys(kSteps[i].keys);
      ASSERT_TRUE(pane().WaitForScreen(
          std::string(kSteps[i].name) + " as tmux's entry drew it" + as, screens[i], skipped));
    }
  }
}

// pcansi's terminal wraps as soon as a glyph fills its last column, so one
// in the bottom-right cell would scroll it; the program never writes one
// there. tmux itself waits to wrap and would not scroll either way: the
// renderer's tests hold the rule on a model of such a terminal. This shows
// that the frame, the title bar at the top and the hint bar at the bottom,
// is drawn whole in its place.
TEST_F(SameScreenTest, PcansiDrawsTheWholeFrameWithoutAScroll) {
  PaneOptions pcansi;
  pcansi.environment = {"TERM=pcansi"};
  ASSERT_NO_FATAL_FAILURE(StartAtMainMenu(pcansi));
  const CapturedScreen screen = Settled();
  EXPECT_TRUE(MenuWithHint(screen, kAboutHint)) << screen.Dump();
  EXPECT_EQ(screen.Find("Ostravander", 1), 35) << screen.Dump();
  EXPECT_EQ(screen.Find("OSTRAV", 25), 2) << screen.Dump();
}

}  // namespace
}  // namespace ostravander::e2e
