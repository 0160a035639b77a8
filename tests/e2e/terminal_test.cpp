#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>

#include "build_paths.h"
#include "program_test.h"

namespace ostravander::e2e {
namespace {

TEST(NoTerminalTest, EndsWithOneLineOnStandardError) {
  SpawnOptions options;
  options.new_session = true;
  const ProcessResult result = e2e::Run({kProgramPath}, options);
  ASSERT_FALSE(result.timed_out) << "the program waited without a terminal";
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, "");
  ASSERT_FALSE(result.err.empty());
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  EXPECT_EQ(result.err.back(), '\n') << result.err;
  EXPECT_EQ(result.err.find('\x1b'), std::string::npos) << result.err;
}

class TerminalSizeTest : public ProgramTest {};

int NonBlankRows(const CapturedScreen& s) {
  int rows = 0;
  for (int row = 1; row <= s.rows(); ++row) rows += s.Row(row).empty() ? 0 : 1;
  return rows;
}

// A terminal type whose terminfo entry cannot move the cursor (dumb) or
// moves it otherwise than ANSI's way (a VT52): one line on standard error,
// naming the type, and the terminal as it was.
class UndrivableTerminalTest : public ProgramTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(UndrivableTerminalTest, EndsWithOneLineNamingTermAndLeavesTheTerminalAlone) {
  PaneOptions options;
  options.environment = {std::string("TERM=") + GetParam()};
  ASSERT_NO_FATAL_FAILURE(Start(options));
  EXPECT_EQ(pane().WaitForExit(), 1);
  const CapturedScreen screen = pane().Capture(true);
  const std::string line = screen.Row(1);
  EXPECT_EQ(line.rfind("ostravander: needs a full-screen terminal", 0), 0u) << screen.Dump();
  EXPECT_NE(line.find(std::string("TERM=") + GetParam()), std::string::npos) << screen.Dump();
  EXPECT_EQ(NonBlankRows(screen), 1) << screen.Dump();
  EXPECT_EQ(screen.At(1, 1).attr, platform::Attribute(platform::PcColour::kLightGrey))
      << screen.Dump();
  ExpectTerminalGivenBack();
}

// A hardcopy terminal is refused as those that cannot address the cursor.
INSTANTIATE_TEST_SUITE_P(Term, UndrivableTerminalTest,
                         ::testing::Values("dumb", "vt52", "diablo1740-lm", "tty33"),
                         [](const auto& info) {
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });



bool AsksForFullSize(const CapturedScreen& s) {
  for (int row = 1; row <= s.rows(); ++row) {
    const std::string text = s.Row(row);
    if (text.find("80") != std::string::npos && text.find("25") != std::string::npos) return true;
  }
  return false;
}

TEST_F(TerminalSizeTest, SmallTerminalShowsNoticeUntilResized) {
  PaneOptions small;
  small.columns = 60;
  small.rows = 20;
  ASSERT_NO_FATAL_FAILURE(Start(small));
  const ScreenWait notice = pane().WaitFor("the notice asking for 80x25", AsksForFullSize);
  ASSERT_TRUE(notice);
  // Wrapped at a blank, with the size it has.
  EXPECT_EQ(notice.screen.Row(1), "Ostravander needs a terminal of at least 80x25; this one is")
      << notice.shown.Dump();
  EXPECT_EQ(notice.screen.Row(2), "60x20.") << notice.shown.Dump();
  EXPECT_EQ(NonBlankRows(notice.screen), 2) << notice.shown.Dump();
  EXPECT_FALSE(notice.screen.Contains("OSTRAV")) << notice.shown.Dump();

  pane().Resize(80, 25);
  // The frame, and nothing of the notice left: a frame reaches tmux in more
  // than one read, so a capture may come while it is half drawn.
  ASSERT_TRUE(pane().WaitFor("the frame in place of the notice", [](const CapturedScreen& s) {
    return !AsksForFullSize(s) && FrameShown(s);
  }));
  ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
}

// Under the notice nothing typed reaches the screen, but Ctrl+C ends the
// program as an interrupt does.
TEST_F(TerminalSizeTest, CtrlCUnderTheNoticeEndsTheProgramAsAnInterrupt) {
  ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
  pane().Resize(60, 20);
  const ScreenWait notice = pane().WaitFor("the notice asking for 80x25", AsksForFullSize);
  ASSERT_TRUE(notice) << notice.screen.Dump();
  pane().Keys({"C-c"});
  EXPECT_EQ(pane().WaitForExit(), 255) << pane().Capture().Dump();
  ExpectTerminalGivenBack();
  const CapturedScreen screen = pane().Capture();
  EXPECT_EQ(screen.Row(1), "^C") << screen.Dump();
  EXPECT_EQ(screen.Row(2), "") << screen.Dump();
}

// Sizes below 80x25 and back, in a row faster than the program can draw.
TEST_F(TerminalSizeTest, ManyResizesLoseNothing) {
  ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
  pane().Keys({"End", "Enter"});
  const ScreenWait box = pane().WaitFor("the exit box", ExitBoxShown, true);
  ASSERT_TRUE(box);
  constexpr int kSizes[][2] = {{79, 25}, {80, 24}, {40, 10}, {120, 40}, {80, 25}, {1, 1},
                               {200, 60}, {60, 30}, {81, 26}, {20, 50}};
  for (int round = 0; round < 3; ++round) {
    for (const auto& size : kSizes) pane().Resize(size[0], size[1]);
  }
  pane().Resize(80, 25);
  ASSERT_TRUE(pane().WaitForScreen("the exit box as it was before the resizes", box.screen,
                                   InTheClockField));
  EXPECT_EQ(pane().WaitForExit(0ms), std::nullopt) << pane().Capture(true).Dump();
  pane().Keys({"Tab", "Enter"});
  ASSERT_TRUE(pane().WaitFor(
      "the menu back on Quit after Cancel in the exit box",
      [](const CapturedScreen& s) { return MenuWithHint(s, kQuitHint) && !ExitBoxShown(s); }))
      << "the exit box no longer takes keys";
}

// A stop from outside, then a continue: the terminal is the user's while the
// program is stopped, and the program draws its screen again and goes on
// after. Started as the pane's own command, the program is in an orphaned
// process group, for which the kernel drops the stop: it takes the terminal
// back at once.
struct StopCase {
  const char* name;
  bool as_job;  // in a process group of its own, as a shell with job control starts it

  friend void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }
};

// The state letter of /proc/<pid>/stat: R, S, T (stopped), ...
char ProcessState(pid_t pid) {
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat").value_or("");
  const std::size_t after_name = stat.rfind(") ");
  return after_name == std::string::npos ? '?' : stat[after_name + 2];
}

class StopTest : public ProgramTest, public ::testing::WithParamInterface<StopCase> {
 protected:
  // The settings of the pane's terminal as stty shows them.
  std::string TerminalSettings() {
    return e2e::Run({"stty", "-g", "-F", pane().Format("#{pane_tty}")}).out;
  }
};

TEST_P(StopTest, ContinueRedrawsAndGoesOn) {
  PaneOptions options;
  if (GetParam().as_job) options.command = {staged().foreground_job(), staged().program()};
  ASSERT_NO_FATAL_FAILURE(StartAtMainMenu(options));
  pane().Keys({"Down"});
  const ScreenWait before = pane().WaitFor(
      "the Story item after Down", [](const CapturedScreen& s) { return MenuWithHint(s, kStoryHint); },
      true);
  ASSERT_TRUE(before);
  pid_t pid = 0;
  ASSERT_NO_FATAL_FAILURE(ProgramPid(pid));
  ASSERT_EQ(kill(pid, SIGTSTP), 0);

  if (GetParam().as_job) {
    ASSERT_TRUE(pane().WaitFor("the program stopped, off the alternate screen",
                               [&](const CapturedScreen&) {
                                 return ProcessState(pid) == 'T' && !pane().AlternateScreen();
                               }));
    ExpectScreenModesGivenBack();
    EXPECT_EQ(TerminalSettings(), pane().SttyBefore() + "\n");
    ASSERT_EQ(kill(pid, SIGCONT), 0);
  }
  ASSERT_TRUE(pane().WaitForScreen("the screen drawn again on the alternate screen", before.screen,
                                   InTheClockField,
                                   [&](const CapturedScreen&) { return pane().AlternateScreen(); }));
  pane().Keys({"End"});
  ASSERT_TRUE(pane().WaitFor("Quit highlighted after End",
                             [](const CapturedScreen& s) { return MenuWithHint(s, kQuitHint); }))
      << "keys do not come through after the stop";
  std::optional<int> exit_code;
  ASSERT_NO_FATAL_FAILURE(QuitThroughExitBox(exit_code));
  EXPECT_EQ(exit_code, 0);
  ExpectTerminalGivenBack();
}

INSTANTIATE_TEST_SUITE_P(Stop, StopTest,
                         ::testing::Values(StopCase{"AsAJob", true}, StopCase{"Orphaned", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ostravander::e2e
