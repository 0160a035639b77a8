#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "pane_run.h"
#include "program_screens.h"

namespace ostravander::e2e {

// A test that runs the program in a tmux pane of its own; skipped where tmux
// is not installed.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override;

  // Starts the command in a new pane.
  void Start(const PaneOptions& options = {});
  // Waits until the main menu stands with "About" highlighted, passing the
  // splash window if one is shown.
  void ReachMainMenu();
  void StartAtMainMenu(const PaneOptions& options = {});
  // From the main menu: End, Enter, then Enter on Exit; the exit code.
  void QuitThroughExitBox(std::optional<int>& exit_code);

  PaneRun& pane() { return *pane_; }

 private:
  std::unique_ptr<PaneRun> pane_;
};

}  // namespace ostravander::e2e
