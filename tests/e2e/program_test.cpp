/*
 * Drives the program in a tmux pane from staging to exit. SetUp must have made the staged copies
 * before Start can open the pane, and the other steps act on that pane. The menu steps wait for
 * the expected screen between keys, so that no key arrives early. Steps that can fail fatally
 * return void, as gtest's ASSERT macros require, and hand results back through references.
 */
#include "program_test.h"

#include <unistd.h>

#include <filesystem>
#include <sstream>

namespace ostravander::e2e {

namespace {

// The effective user id in a process's status: nothing when it is gone.
std::optional<uid_t> EffectiveUser(pid_t pid) {
  std::istringstream status(ReadFile("/proc/" + std::to_string(pid) + "/status").value_or(""));
  for (std::string line; std::getline(status, line);) {
    std::istringstream ids(line);
    std::string label;
    uid_t real = 0;
    uid_t effective = 0;
    // The Uid line gives the real id first, then the effective one.
    if (ids >> label >> real >> effective && label == "Uid:") return effective;
  }
  return std::nullopt;
}

}  // namespace

void ProgramTest::SetUp() {
  if (!PaneRun::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  staged_ = std::make_unique<StagedPrograms>();
  unprivileged_ = FindUnprivileged(*staged_);
  if (!unprivileged_.why_not.empty()) GTEST_SKIP() << unprivileged_.why_not;
}

void ProgramTest::Start(const PaneOptions& options) {
  // ProgramPid reads this later to know whether running as root is expected.
  kept_privileges_ = options.keep_privileges;
  pane_ = std::make_unique<PaneRun>(
      options, PaneLaunch{staged_->program(), staged_->exit_recorder(), unprivileged_.prefix});
  ASSERT_EQ(pane_->failure(), "");
}

void ProgramTest::ProgramPid(pid_t& pid) {
  const std::optional<pid_t> found = pane_->Pid();
  ASSERT_TRUE(found.has_value()) << "the command did not start";
  pid = *found;
  std::error_code error;
  // With error given, a link that cannot be read yields an empty path, which the comparison below
  // reports, instead of an exception.
  const std::filesystem::path running =
      std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
  ASSERT_EQ(running, staged_->program()) << "process " << pid << " is not the program";
  const std::optional<uid_t> user = EffectiveUser(pid);
  ASSERT_TRUE(user.has_value());
  // Only a test running as root has these privileges to drop, so otherwise there is nothing to
  // check.
  if (geteuid() == 0 && !kept_privileges_) {
    EXPECT_NE(*user, 0u) << "the program runs as root";
  }
}

void ProgramTest::StartAtMainMenu(const PaneOptions& options) {
  // A fatal failure returns only from the function it occurs in; the wrapper stops this one too.
  ASSERT_NO_FATAL_FAILURE(Start(options));
  ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
}

void ProgramTest::ReachMainMenu() {
  const ScreenWait first = pane_->WaitFor([this](const CapturedScreen& s) {
    return MenuWithHint(s, kAboutHint, glyphs_) || SplashShown(s);
  });
  ASSERT_TRUE(first) << "neither the splash nor the main menu came up:\n" << first.screen.Dump();
  // The same capture that ended the wait decides, so Space goes only to a splash.
  if (!MainMenuShown(first.screen, glyphs_)) pane_->Keys({"Space"});
  const ScreenWait menu = pane_->WaitFor(
      [this](const CapturedScreen& s) { return MenuWithHint(s, kAboutHint, glyphs_); });
  ASSERT_TRUE(menu) << "the main menu did not come up:\n" << menu.screen.Dump();
}

void ProgramTest::QuitThroughExitBox(std::optional<int>& exit_code) {
  pane_->Keys({"End"});
  // Enter acts on the highlighted item, so Quit's hint must show first.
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
  // Two empty strings would compare equal below, so this makes sure that settings were read at
  // all.
  EXPECT_NE(pane_->SttyBefore(), "");
  EXPECT_EQ(pane_->SttyAfter(), pane_->SttyBefore());
}

}  // namespace ostravander::e2e
