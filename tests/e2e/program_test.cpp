#include "program_test.h"

namespace ostravander::e2e {

void ProgramTest::SetUp() {
  if (!PaneRun::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
}

void ProgramTest::Start(const PaneOptions& options) {
  pane_ = std::make_unique<PaneRun>(options);
  ASSERT_EQ(pane_->failure(), "");
}

void ProgramTest::StartAtMainMenu(const PaneOptions& options) {
  ASSERT_NO_FATAL_FAILURE(Start(options));
  ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
}

void ProgramTest::ReachMainMenu() {
  const ScreenWait first = pane_->WaitFor([this](const CapturedScreen& s) {
    return MenuWithHint(s, kAboutHint, glyphs_) || SplashShown(s);
  });
  ASSERT_TRUE(first) << "neither the splash nor the main menu came up:\n" << first.screen.Dump();
  if (!MainMenuShown(first.screen, glyphs_)) pane_->Keys({"Space"});
  const ScreenWait menu = pane_->WaitFor(
      [this](const CapturedScreen& s) { return MenuWithHint(s, kAboutHint, glyphs_); });
  ASSERT_TRUE(menu) << "the main menu did not come up:\n" << menu.screen.Dump();
}

void ProgramTest::QuitThroughExitBox(std::optional<int>& exit_code) {
  pane_->Keys({"End"});
  const ScreenWait quit = pane_->WaitFor(
      [this](const CapturedScreen& s) { return MenuWithHint(s, kQuitHint, glyphs_); });
  ASSERT_TRUE(quit) << "End did not highlight Quit:\n" << quit.screen.Dump();
  pane_->Keys({"Enter"});
  const ScreenWait box = pane_->WaitFor(ExitBoxShown);
  ASSERT_TRUE(box) << "no exit box:\n" << box.screen.Dump();
  pane_->Keys({"Enter"});
  exit_code = pane_->WaitForExit();
  ASSERT_TRUE(exit_code.has_value()) << "the program did not end:\n" << pane_->Capture().Dump();
}

void ProgramTest::ExpectScreenModesGivenBack() {
  EXPECT_FALSE(pane_->AlternateScreen());
  EXPECT_EQ(pane_->Format("cursor #{cursor_flag} wrap #{wrap_flag} keypad #{keypad_cursor_flag}"
                          " mouse #{mouse_any_flag}#{mouse_button_flag}#{mouse_standard_flag}"
                          "#{mouse_sgr_flag}"),
            "cursor 1 wrap 1 keypad 0 mouse 0000");
}

void ProgramTest::ExpectTerminalGivenBack() {
  ExpectScreenModesGivenBack();
  EXPECT_NE(pane_->SttyBefore(), "");
  EXPECT_EQ(pane_->SttyAfter(), pane_->SttyBefore());
}

}  // namespace ostravander::e2e
