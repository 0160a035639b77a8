#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "launch.h"
#include "pane_run.h"
#include "program_screens.h"

namespace ostravander::e2e {

// A test that runs the program in a tmux pane of its own, from a copy every
// user can reach, and without privileges when the test has them (so that no
// key can set the machine's clock); skipped where tmux is not installed or
// privileges cannot be dropped.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override;

  // Starts the command in a new pane.
  void Start(const PaneOptions& options = {});
  // The copies to run: the program and the helpers.
  const StagedPrograms& staged() const { return *staged_; }
  // The program's process id, once the process is the program itself and
  // holds the rights it was started with.
  void ProgramPid(pid_t& pid);
  // The glyphs the program is to draw with: UTF-8 unless told otherwise.
  void SetGlyphs(const Glyphs& glyphs) { glyphs_ = glyphs; }
  const Glyphs& glyphs() const { return glyphs_; }
  // Waits until the main menu stands with "About" highlighted, passing the
  // splash window if one is shown.
  void ReachMainMenu();
  void StartAtMainMenu(const PaneOptions& options = {});
  // From the main menu: End, Enter, then Enter on Exit; the exit code.
  void QuitThroughExitBox(std::optional<int>& exit_code);
  // F1 in the main menu, and the bell it rings: every key typed before it
  // has been read.
  void HearTheMenuBeep();
  // The terminal is as the program found it: normal screen, a visible cursor,
  // line wrap on, normal cursor keys and no mouse reports.
  void ExpectScreenModesGivenBack();
  // That, and the settings the program's command found, once it has ended.
  void ExpectTerminalGivenBack();

  PaneRun& pane() { return *pane_; }
  // What runs a command without the test's privileges, for a test that keeps
  // them for what starts the program: empty where the test has none.
  const std::vector<std::string>& unprivileged_prefix() const { return unprivileged_.prefix; }

 private:
  std::unique_ptr<StagedPrograms> staged_;
  Unprivileged unprivileged_;
  bool kept_privileges_ = false;
  std::unique_ptr<PaneRun> pane_;
  Glyphs glyphs_ = kUtf8Glyphs;
};

}  // namespace ostravander::e2e
