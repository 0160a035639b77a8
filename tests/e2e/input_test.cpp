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

}  // namespace
}  // namespace ostravander::e2e
