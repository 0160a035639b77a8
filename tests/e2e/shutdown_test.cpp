#include <signal.h>

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "launch.h"
#include "program_test.h"

namespace ostravander::e2e {
namespace {

using enum platform::PcColour;
using platform::Attribute;

class ShutdownTest : public ProgramTest {};

TEST_F(ShutdownTest, ExitWritesFarewellOnTheNormalScreen) {
  ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
  pane().Keys({"End"});
  ASSERT_TRUE(pane().WaitFor("Quit highlighted after End",
                             [](const CapturedScreen& s) { return MenuWithHint(s, kQuitHint); }));
  pane().Keys({"Enter"});
  const ScreenWait box = pane().WaitFor("the exit box", ExitBoxShown);
  ASSERT_TRUE(box);
  EXPECT_TRUE(box.screen.Contains("\u2500 Exit Ostravander \u2500")) << box.shown.Dump();
  EXPECT_TRUE(HintShown(box.screen, "")) << "the chosen item's hint stays:\n" << box.shown.Dump();
  pane().Keys({"Enter"});

  EXPECT_EQ(pane().WaitForExit(), 0);
  ExpectTerminalGivenBack();
  const CapturedScreen screen = pane().Capture(true);
  EXPECT_EQ(screen.Row(1), kFarewellFirst) << screen.Dump();
  EXPECT_EQ(screen.Row(2), kFarewellSecond) << screen.Dump();
  EXPECT_EQ(screen.Row(3), "") << screen.Dump();
  EXPECT_EQ(pane().Cursor(), std::make_pair(1, 4)) << "no empty line after the farewell";
  EXPECT_EQ(screen.At(1, 1).attr, Attribute(kYellow, kBlack));
  EXPECT_EQ(screen.At(1, 2).attr, Attribute(kLightGrey, kBlack));
  // On the PC's black, which reads on a light terminal too, behind the text
  // alone: the rest of each row and the prompt's row in the terminal's own.
  const std::size_t lengths[2] = {std::string(kFarewellFirst).size(),
                                  std::string(kFarewellSecond).size()};
  for (int row = 1; row <= 2; ++row) {
    const int last = static_cast<int>(lengths[row - 1]);
    for (int col : {1, last}) {
      EXPECT_TRUE(screen.At(col, row).background_set) << "column " << col << ", row " << row;
      EXPECT_EQ(screen.At(col, row).attr.Background(), kBlack) << "column " << col << ", row " << row;
    }
    EXPECT_FALSE(screen.At(last + 1, row).background_set) << "painted beyond row " << row;
  }
  EXPECT_FALSE(screen.At(1, 3).background_set) << screen.Dump();
  EXPECT_FALSE(screen.At(1, 4).background_set) << screen.Dump();
}

// GNU screen keeps its alternate screen off unless its altscreen is set:
// the last frame stays up, and the farewell scrolls it up, from the first
// column and on lines of its own, not from the clock's cell.
TEST_F(ShutdownTest, InsideGnuScreenTheFarewellScrollsTheLastFrameUpOnLinesOfItsOwn) {
  if (!ProgramAvailable("screen", {"-v"})) GTEST_SKIP() << "no GNU screen here";
  const TempDir dir;
  const std::string screenrc = (dir.path() / "screenrc").string();
  // It ends with its pane rather than detach, as it does by default.
  std::ofstream(screenrc) << "startup_message off\nautodetach off\n";
  PaneOptions options;
  options.command = {"screen", "-c", screenrc, "sh", "-c", "\"$@\"; exec sleep 60", "sh"};
  // screen runs as the pane's owner, whose directory of sockets it keeps;
  // the program in it without the test's privileges.
  options.command.insert(options.command.end(), unprivileged_prefix().begin(),
                         unprivileged_prefix().end());
  options.command.push_back(staged().program());
  options.environment = {"STY", "TMUX", "SCREENDIR=" + (dir.path() / "sockets").string()};
  options.keep_privileges = true;
  ASSERT_NO_FATAL_FAILURE(StartAtMainMenu(options));
  pane().Keys({"End"});
  ASSERT_TRUE(pane().WaitFor("Quit highlighted after End",
                             [](const CapturedScreen& s) { return MenuWithHint(s, kQuitHint); }));
  pane().Keys({"Enter"});
  ASSERT_TRUE(pane().WaitFor("the exit box", ExitBoxShown));
  pane().Keys({"Enter"});
  const ScreenWait farewell = pane().WaitFor(
      "the farewell", [](const CapturedScreen& s) { return s.Contains(kFarewellSecond); });
  ASSERT_TRUE(farewell);
  const CapturedScreen& screen = farewell.screen;
  // The cursor was left at the start of the last row, as curses leaves it:
  // the farewell's first line takes the frame's last row, as a shell's
  // prompt takes it after a curses program, and with the empty line after
  // the second the three scroll the frame up by three rows.
  EXPECT_EQ(screen.Row(22), kFarewellFirst) << screen.Dump();
  EXPECT_EQ(screen.Row(23), kFarewellSecond) << screen.Dump();
  EXPECT_EQ(screen.Find(" Main Menu ", 1), 34) << "the menu, three rows up:\n" << screen.Dump();
}

TEST_F(ShutdownTest, CancelReturnsToTheMenuAsItWas) {
  ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
  pane().Keys({"End"});
  const ScreenWait before = pane().WaitFor(
      "Quit highlighted after End", [](const CapturedScreen& s) { return MenuWithHint(s, kQuitHint); },
      true);
  ASSERT_TRUE(before);
  pane().Keys({"Enter"});
  ASSERT_TRUE(pane().WaitFor("the exit box", ExitBoxShown));
  pane().Keys({"Tab", "Enter"});

  const ScreenWait after =
      pane().WaitForScreen("the menu as it was before the exit box", before.screen, InTheClockField);
  ASSERT_TRUE(after);
  EXPECT_EQ(after.screen.At(kMenuItemColumn, kQuitRow).attr, Attribute(kBlack, kLightGrey))
      << "Quit is not highlighted";
  ASSERT_NO_FATAL_FAILURE(HearTheMenuBeep());
  EXPECT_EQ(pane().WaitForExit(0ms), std::nullopt) << "Cancel ended the program";
}

TEST_F(ShutdownTest, FarewellToRedirectedOutputIsPlainText) {
  PaneOptions options;
  options.stdout_to_file = true;
  ASSERT_NO_FATAL_FAILURE(StartAtMainMenu(options));
  std::optional<int> exit_code;
  ASSERT_NO_FATAL_FAILURE(QuitThroughExitBox(exit_code));
  EXPECT_EQ(exit_code, 0);
  ExpectTerminalGivenBack();
  EXPECT_EQ(pane().StandardOutput(),
            std::string(kFarewellFirst) + "\n" + kFarewellSecond + "\n" + "\n");
}

// A farewell that cannot be written is a failure, told on standard error
// once the terminal is given back.
TEST_F(ShutdownTest, AFarewellThatCannotBeWrittenEndsWithStatus1AndSaysSo) {
  PaneOptions options;
  options.stdout_to_full_device = true;
  options.stderr_to_file = true;
  ASSERT_NO_FATAL_FAILURE(StartAtMainMenu(options));
  std::optional<int> exit_code;
  ASSERT_NO_FATAL_FAILURE(QuitThroughExitBox(exit_code));
  EXPECT_EQ(exit_code, 1);
  ExpectTerminalGivenBack();
  EXPECT_EQ(pane().StandardError(),
            "ostravander: the farewell could not be written to standard output\n");
}

// A way out of the program other than the exit box: a signal sent to it at
// the main menu, then maybe keys, and what it should leave behind.
struct ExitCase {
  const char* name;
  int signal;
  std::vector<std::string> keys;
  std::vector<std::string> environment;
  // Loads the shim that fails an allocation after SIGUSR1 into the program.
  bool allocation_shim;
  // The code the program exits with; nothing when the signal is to end it.
  std::optional<int> exit_code;
  // What the normal screen's first row reads afterwards, when that is required.
  const char* first_row;
  // Started with the signal ignored, as under nohup.
  bool ignored_at_start;
  // The signal changes nothing: the screen is still up after it.
  bool goes_on;

  friend void PrintTo(const ExitCase& c, std::ostream* out) { *out << c.name; }
};

class ExitPathTest : public ShutdownTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitPathTest, RestoresTheTerminal) {
  const ExitCase& c = GetParam();
  PaneOptions options;
  options.environment = c.environment;
  if (c.allocation_shim) {
    for (const std::string& setting : PreloadSettings(staged().allocation_shim())) {
      options.environment.push_back(setting);
    }
  }
  if (c.ignored_at_start) {
    options.command = {"/bin/sh", "-c", "trap '' " + std::to_string(c.signal) + "; exec \"$0\"",
                       staged().program()};
  }
  ASSERT_NO_FATAL_FAILURE(StartAtMainMenu(options));
  pid_t pid = 0;
  ASSERT_NO_FATAL_FAILURE(ProgramPid(pid));
  ASSERT_EQ(kill(pid, c.signal), 0);
  if (c.goes_on) {
    std::this_thread::sleep_for(200ms);  // long enough for a handler to have run
    EXPECT_TRUE(pane().AlternateScreen()) << "the signal took the screen down";
  }
  if (!c.keys.empty()) pane().Keys(c.keys);

  const std::optional<int> exit_code = pane().WaitForExit();
  ASSERT_TRUE(exit_code.has_value()) << "the program did not end:\n" << pane().Capture(true).Dump();
  if (c.exit_code) {
    EXPECT_EQ(exit_code, c.exit_code);
    EXPECT_EQ(pane().EndingSignal(), std::nullopt);
  } else {
    EXPECT_EQ(exit_code, 128 + c.signal);
    EXPECT_EQ(pane().EndingSignal(), c.signal) << "the program exited rather than being killed";
  }
  ExpectTerminalGivenBack();
  const CapturedScreen screen = pane().Capture();
  if (c.first_row) {
    EXPECT_EQ(screen.Row(1), c.first_row) << screen.Dump();
    EXPECT_EQ(screen.Row(2), "") << screen.Dump();
  }
}

constexpr std::nullopt_t kKilled = std::nullopt;

// Every signal whose default ends the program gives the terminal back first
// and still ends it; the faults are sent from outside, which the address
// sanitizer would take for faults of its own.
ExitCase Ends(const char* name, int signal, std::vector<std::string> environment = {}) {
  return {name, signal, {}, std::move(environment), false, kKilled, nullptr, false, false};
}

// A signal the program goes on through: then quit through the exit box.
ExitCase GoesOn(const char* name, int signal, bool ignored_at_start) {
  return {name, signal, {"End", "Enter", "Enter"}, {}, false, 0, nullptr, ignored_at_start, true};
}

INSTANTIATE_TEST_SUITE_P(
    FromOutside, ExitPathTest,
    ::testing::Values(
        ExitCase{"Interrupt", SIGINT, {}, {}, false, 255, "^C", false, false},
        Ends("Terminate", SIGTERM), Ends("HangUp", SIGHUP), Ends("Quit", SIGQUIT),
        Ends("Segfault", SIGSEGV, {SanitizerSetting("handle_segv=0")}), Ends("Abort", SIGABRT),
        Ends("BusError", SIGBUS, {SanitizerSetting("handle_sigbus=0")}),
        Ends("FloatingPoint", SIGFPE, {SanitizerSetting("handle_sigfpe=0")}),
        Ends("IllegalInstruction", SIGILL, {SanitizerSetting("handle_sigill=0")}),
        Ends("Trap", SIGTRAP), Ends("BadSystemCall", SIGSYS), Ends("UserSignal1", SIGUSR1),
        Ends("UserSignal2", SIGUSR2), Ends("Alarm", SIGALRM), Ends("VirtualAlarm", SIGVTALRM),
        Ends("Profile", SIGPROF), Ends("CpuLimit", SIGXCPU), Ends("FileSizeLimit", SIGXFSZ),
        Ends("Io", SIGIO), Ends("StackFault", SIGSTKFLT), Ends("Power", SIGPWR),
        Ends("FirstRealTime", SIGRTMIN), Ends("LastRealTime", SIGRTMAX),
        // Ignored, sent from outside too: the program's writes would raise it
        // only on a pipe closed under its console lines, a failed write.
        GoesOn("BrokenPipe", SIGPIPE, false),
        // Run under nohup, it keeps the hang-up ignored; so for any other.
        GoesOn("HangUpIgnoredAtStart", SIGHUP, true),
        GoesOn("UserSignal2IgnoredAtStart", SIGUSR2, true),
        GoesOn("TrapIgnoredAtStart", SIGTRAP, true),
        // The signal makes the shim fail the next allocation; the exit box
        // needs memory for what lies beneath it. A handler found at the start
        // for a signal other than a request to end is left to it.
        ExitCase{"OutOfMemory", SIGUSR1, {"End", "Enter"}, {}, true, 0,
                 "Screen error: Not enough memory for screen move/copy", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ostravander::e2e
