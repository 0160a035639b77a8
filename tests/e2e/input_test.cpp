#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "program_test.h"

namespace ostravander::e2e {
namespace {

class InputTest : public ProgramTest {
 protected:
  void OpenExitBox() {
    pane().Keys({"End"});
    ASSERT_TRUE(pane().WaitFor("Quit highlighted after End",
                               [](const CapturedScreen& s) { return MenuWithHint(s, kQuitHint); }));
    pane().Keys({"Enter"});
    ASSERT_TRUE(pane().WaitFor("the exit box", ExitBoxShown));
  }
};

// A lone Esc cancels the box only once ESCDELAY has passed without more: a
// loaded machine can only make the box go later, never sooner.
TEST_F(InputTest, EscdelaySetsHowLongALoneEscWaits) {
  PaneOptions options;
  options.environment = {"ESCDELAY=1000"};
  ASSERT_NO_FATAL_FAILURE(StartAtMainMenu(options));
  ASSERT_NO_FATAL_FAILURE(OpenExitBox());
  const auto sent = std::chrono::steady_clock::now();
  pane().Keys({"Escape"});
  std::this_thread::sleep_until(sent + 400ms);
  EXPECT_TRUE(ExitBoxShown(pane().Capture())) << "the Esc did not wait its second";
  EXPECT_TRUE(pane().WaitFor("the menu back after the Esc", [](const CapturedScreen& s) {
    return MenuWithHint(s, kQuitHint) && !ExitBoxShown(s);
  }));
}

bool TimeFormShown(const CapturedScreen& s) {
  return s.Contains(" Time Control Window ") && s.Contains("New Time:");
}

// The line ends and the Esc of a paste press nothing: the field takes its
// digits and the form stays. Once the program has ended, a paste reaches
// the shell unbracketed.
TEST_F(InputTest, APasteIntoTheTimeFieldIsTypedAndPressesNothing) {
  ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
  pane().Keys({"Down", "Down", "Down", "Enter"});
  ASSERT_TRUE(pane().WaitFor("the Master of Time prompt", [](const CapturedScreen& s) {
    return s.Contains(" Master of Time ");
  }));
  pane().Keys({"Tab", "Enter"});
  ASSERT_TRUE(pane().WaitFor("the time entry form", TimeFormShown));

  pane().Paste("12\n34\n56\x1b");
  ASSERT_TRUE(pane().WaitFor("the pasted time in the field",
                             [](const CapturedScreen& s) { return s.Text(32, 9, 8) == "12:34:56"; }));
  std::this_thread::sleep_for(200ms);
  const CapturedScreen after = pane().Capture();
  EXPECT_TRUE(TimeFormShown(after) && after.Text(32, 9, 8) == "12:34:56") << after.Dump();

  pane().Keys({"Escape"});
  ASSERT_TRUE(pane().WaitFor("the menu after the Esc", [](const CapturedScreen& s) {
    return MenuWithHint(s, kOstravanderHint) && !TimeFormShown(s);
  }));
  pane().Keys({"End", "Enter"});
  ASSERT_TRUE(pane().WaitFor("the exit box", ExitBoxShown));
  pane().Keys({"Enter"});
  ASSERT_EQ(pane().WaitForExit(), 0);
  pane().Paste("after");
  const ScreenWait echoed = pane().WaitFor(
      "the paste echoed on the shell's terminal", [](const CapturedScreen& s) { return s.Contains("after"); });
  ASSERT_TRUE(echoed);
  EXPECT_FALSE(echoed.screen.Contains("200~")) << echoed.shown.Dump();
}

}  // namespace
}  // namespace ostravander::e2e
