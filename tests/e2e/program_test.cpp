/*
 * Starts the program in a tmux pane, walks it to the main menu and out through the exit box, and
 * checks the state in which it leaves the terminal. SetUp prepares the programs and a way to run
 * them without privileges, or skips the test. Start makes the pane that the other steps use, so it
 * comes before them. A failed ASSERT leaves only the helper it is in, so callers have to check for
 * fatal failures before they go on.
 */
#include "program_test.h"

#include <unistd.h>

#include <filesystem>
#include <sstream>

namespace ostravander::e2e {

namespace {

// The effective user id in a process's status: nothing when it is gone.
std::optional<uid_t> EffectiveUser(pid_t pid) {
  // A process that is gone reads as empty text, so the loop finds no line.
  std::istringstream status(ReadFile("/proc/" + std::to_string(pid) + "/status").value_or(""));
  for (std::string line; std::getline(status, line);) {
    std::istringstream ids(line);
    std::string label;
    uid_t real = 0;
    uid_t effective = 0;
    // The line lists the real id first, then the effective one: "Uid: 0 1000 1000 1000" gives
    // 1000. The label is checked because the group line has the same form.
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
  kept_privileges_ = options.keep_privileges;
  pane_ = std::make_unique<PaneRun>(
      options, PaneLaunch{staged_->program(), staged_->exit_recorder(), unprivileged_.prefix});
  ASSERT_EQ(pane_->failure(), "");
}

// The pid comes back through a reference because ASSERT needs a function returning void. It is set
// before the checks, so having a value does not mean they passed.
void ProgramTest::ProgramPid(pid_t& pid) {
  const std::optional<pid_t> found = pane_->Pid();
  ASSERT_TRUE(found.has_value()) << "the command did not start";
  pid = *found;
  std::error_code error;
  // An unreadable link gives an empty path, which fails the comparison below.
  const std::filesystem::path running =
      std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
  ASSERT_EQ(running, staged_->program()) << "process " << pid << " is not the program";
  const std::optional<uid_t> user = EffectiveUser(pid);
  ASSERT_TRUE(user.has_value());
  if (geteuid() == 0 && !kept_privileges_) {
    EXPECT_NE(*user, 0u) << "the program runs as root";
  }
}

void ProgramTest::StartAtMainMenu(const PaneOptions& options) {
  // Without this check a failed start would go on to use the pane.
  ASSERT_NO_FATAL_FAILURE(Start(options));
  ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
}

void ProgramTest::ReachMainMenu() {
  const ScreenWait first = pane_->WaitFor("the splash or the main menu", [this](const CapturedScreen& s) {
    return MenuWithHint(s, kAboutHint, glyphs_) || SplashShown(s);
  });
  ASSERT_TRUE(first);
  // Space goes only to the splash; on a menu already shown it would be a key press for the menu.
  if (!MainMenuShown(first.screen, glyphs_)) pane_->Keys({"Space"});
  ASSERT_TRUE(pane_->WaitFor("the main menu with About highlighted", [this](const CapturedScreen& s) {
    return MenuWithHint(s, kAboutHint, glyphs_);
  }));
}

void ProgramTest::QuitThroughExitBox(std::optional<int>& exit_code) {
  pane_->Keys({"End"});
  // Enter must wait for this, or it could choose the item highlighted before.
  ASSERT_TRUE(pane_->WaitFor("Quit highlighted after End", [this](const CapturedScreen& s) {
    return MenuWithHint(s, kQuitHint, glyphs_);
  }));
  pane_->Keys({"Enter"});
  ASSERT_TRUE(pane_->WaitFor("the exit box", ExitBoxShown));
  pane_->Keys({"Enter"});
  exit_code = pane_->WaitForExit();
  ASSERT_TRUE(exit_code.has_value()) << "the program did not end:\n" << pane_->Capture(true).Dump();
}

void ProgramTest::HearTheMenuBeep() {
  // Counted before the key is sent, so that earlier bells are not taken for this one.
  const int bells = pane_->Bells();
  pane_->Keys({"F1"});
  ASSERT_TRUE(pane_->WaitFor("the bell for F1 in the main menu",
                             [&](const CapturedScreen&) { return pane_->Bells() > bells; }));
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
  // Two empty readings would be equal and pass the comparison below without showing anything.
  EXPECT_NE(pane_->SttyBefore(), "");
  EXPECT_EQ(pane_->SttyAfter(), pane_->SttyBefore());
}

}  // namespace ostravander::e2e
