#include <signal.h>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "program_test.h"

namespace ostravander::e2e {
namespace {

constexpr std::uint8_t kYellow = 14;
constexpr std::uint8_t kLightGrey = 7;

class ShutdownTest : public ProgramTest {
 protected:
  // The terminal is as the program found it: settings, normal screen, a
  // visible cursor, line wrap on, normal cursor keys and no mouse reports.
  void ExpectTerminalGivenBack() {
    EXPECT_FALSE(pane().AlternateScreen());
    EXPECT_EQ(pane().Format("cursor #{cursor_flag} wrap #{wrap_flag} keypad #{keypad_cursor_flag}"
                            " mouse #{mouse_any_flag}#{mouse_button_flag}#{mouse_standard_flag}"
                            "#{mouse_sgr_flag}"),
              "cursor 1 wrap 1 keypad 0 mouse 0000");
    EXPECT_NE(pane().SttyBefore(), "");
    EXPECT_EQ(pane().SttyAfter(), pane().SttyBefore());
  }
};

TEST_F(ShutdownTest, ExitWritesFarewellOnTheNormalScreen) {
  ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
  pane().Keys({"End"});
  ASSERT_TRUE(pane().WaitFor([](const CapturedScreen& s) { return MenuWithHint(s, kQuitHint); }));
  pane().Keys({"Enter"});
  const ScreenWait box = pane().WaitFor(ExitBoxShown);
  ASSERT_TRUE(box) << box.screen.Dump();
  EXPECT_TRUE(box.screen.Contains("\u2500 Exit Ostravander \u2500")) << box.screen.Dump();
  EXPECT_TRUE(HintShown(box.screen, "")) << "the chosen item's hint stays:\n" << box.screen.Dump();
  pane().Keys({"Enter"});

  EXPECT_EQ(pane().WaitForExit(), 0);
  ExpectTerminalGivenBack();
  const CapturedScreen screen = pane().Capture(true);
  EXPECT_EQ(screen.Row(1), kFarewellFirst) << screen.Dump();
  EXPECT_EQ(screen.Row(2), kFarewellSecond) << screen.Dump();
  EXPECT_EQ(screen.Row(3), "") << screen.Dump();
  EXPECT_EQ(pane().Cursor(), std::make_pair(1, 4)) << "no empty line after the farewell";
  EXPECT_EQ(screen.At(1, 1).attr & 0x0F, kYellow);
  EXPECT_EQ(screen.At(1, 2).attr & 0x0F, kLightGrey);
}

TEST_F(ShutdownTest, CancelReturnsToTheMenuAsItWas) {
  ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
  pane().Keys({"End"});
  const ScreenWait before =
      pane().WaitFor([](const CapturedScreen& s) { return MenuWithHint(s, kQuitHint); }, true);
  ASSERT_TRUE(before) << before.screen.Dump();
  pane().Keys({"Enter"});
  ASSERT_TRUE(pane().WaitFor(ExitBoxShown));
  pane().Keys({"Tab", "Enter"});

  const ScreenWait after = pane().WaitFor(
      [](const CapturedScreen& s) { return MenuWithHint(s, kQuitHint) && !ExitBoxShown(s); }, true);
  ASSERT_TRUE(after) << after.screen.Dump();
  EXPECT_EQ(after.screen.At(kMenuItemColumn, kQuitRow).attr, 112) << "Quit is not highlighted";
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      if (row == 1 && col >= kClockColumn && col < kClockColumn + kClockWidth) continue;
      const CapturedCell& was = before.screen.At(col, row);
      const CapturedCell& is = after.screen.At(col, row);
      EXPECT_TRUE(was.glyph == is.glyph && was.attr == is.attr)
          << "column " << col << ", row " << row << " changed:\n"
          << after.screen.Dump();
    }
  }
  EXPECT_EQ(pane().WaitForExit(100ms), std::nullopt) << "Cancel ended the program";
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

// A signal from outside the program, and what it should leave behind.
struct SignalCase {
  const char* name;
  int signal;
  // The exit code the shell sees, when one is required.
  std::optional<int> exit_code;
  // What the normal screen's first row reads afterwards, when that is required.
  const char* first_row;

  friend void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }
};

class SignalTest : public ShutdownTest, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(SignalTest, RestoresTheTerminal) {
  const SignalCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
  const std::optional<pid_t> pid = pane().Pid();
  ASSERT_TRUE(pid.has_value());
  ASSERT_EQ(kill(*pid, c.signal), 0);

  const std::optional<int> exit_code = pane().WaitForExit();
  ASSERT_TRUE(exit_code.has_value()) << "the program did not end:\n" << pane().Capture().Dump();
  if (c.exit_code) {
    EXPECT_EQ(exit_code, c.exit_code);
  }
  ExpectTerminalGivenBack();
  const CapturedScreen screen = pane().Capture();
  if (c.first_row) {
    EXPECT_EQ(screen.Row(1), c.first_row) << screen.Dump();
  }
}

INSTANTIATE_TEST_SUITE_P(FromOutside, SignalTest,
                         ::testing::Values(SignalCase{"Interrupt", SIGINT, 255, "^C"},
                                           SignalCase{"Terminate", SIGTERM, std::nullopt, nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ostravander::e2e
