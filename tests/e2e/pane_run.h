#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "process.h"
#include "screen_capture.h"

namespace ostravander::e2e {

// A private directory, removed with everything in it: under TMPDIR where
// it is set, else /tmp. One that a program without privileges must reach
// (Reach::kEveryone) goes under /tmp where TMPDIR's own path is not open to
// everyone.
class TempDir {
 public:
  enum class Reach { kOwner, kEveryone };
  explicit TempDir(Reach reach = Reach::kOwner);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct PaneOptions {
  int columns = 80;
  int rows = 25;
  // What runs in the pane; the program when empty.
  std::vector<std::string> command;
  // Sends the program's standard output to a file instead of the terminal,
  // or to a device that is always full.
  bool stdout_to_file = false;
  bool stdout_to_full_device = false;
  // Sends its standard error to a file instead of the terminal.
  bool stderr_to_file = false;
  // Changes to the command's environment, which is the test's own with the
  // locale C.UTF-8 and no COLORTERM: "NAME=value" sets a variable, "NAME"
  // unsets it.
  std::vector<std::string> environment;
  // Runs the command as the test's own user, root included, rather than
  // without privileges.
  bool keep_privileges = false;
};

// What a pane starts its command with.
struct PaneLaunch {
  // Run when the options give no command.
  std::string program;
  // Runs the command and records how it ended (exit_recorder.c).
  std::string exit_recorder;
  // Goes before the command unless it keeps the test's privileges: empty when
  // the test has none to drop.
  std::vector<std::string> unprivileged_prefix;
};

using ScreenCondition = std::function<bool(const CapturedScreen&)>;

// What a wait for the screen found: the screen it matched, or the last one
// seen before the time ran out. As a gtest assertion it fails with what was
// awaited and the screen: the difference from the screen expected, where the
// wait was for one, or else the screen with its colours.
struct ScreenWait {
  bool found = false;
  CapturedScreen screen;
  // "the main menu"
  std::string awaited;
  std::chrono::milliseconds timeout{};
  // The last screen with its colours, whatever the wait read.
  CapturedScreen shown;
  // The screen waited for, compared but for the cells skipped.
  std::optional<CapturedScreen> expected;
  testing::SkippedCells skipped;

  explicit operator bool() const { return found; }
  operator ::testing::AssertionResult() const;
  // "timed out after 10 s waiting for the main menu", and the screen.
  std::string Failure() const;
};

inline constexpr std::chrono::milliseconds kWaitTimeout = 10s;

// Runs a command in the only pane of a tmux server of its own (its own socket,
// no configuration file read), from a small shell script that records the
// terminal settings before and after the run, the command's process id, how it
// ended and its exit code, and counts the bells the pane rings. The server and
// everything in the pane go when this object does.
class PaneRun {
 public:
  PaneRun(const PaneOptions& options, const PaneLaunch& launch);
  ~PaneRun();
  PaneRun(const PaneRun&) = delete;
  PaneRun& operator=(const PaneRun&) = delete;

  static bool TmuxAvailable();

  // Empty when the server started; why not otherwise.
  const std::string& failure() const { return failure_; }

  // The screen's glyphs, and their colours when asked for.
  CapturedScreen Capture(bool colours = false) const;
  // Waits for a screen the condition holds for; awaited names it for a
  // failure ("the main menu").
  ScreenWait WaitFor(const std::string& awaited, const ScreenCondition& condition,
                     bool colours = false, std::chrono::milliseconds timeout = kWaitTimeout) const;
  // Waits for the screen expected (its colours too, where it has them) in
  // every cell but those skipped, and for the condition, where one is given.
  ScreenWait WaitForScreen(const std::string& awaited, const CapturedScreen& expected,
                           const testing::SkippedCells& skipped,
                           const ScreenCondition& also = nullptr) const;

  // Keys by tmux name ("Enter", "End", "F10", "Tab").
  void Keys(const std::vector<std::string>& names) const;
  // Characters typed as they are.
  void Type(const std::string& text) const;
  // Raw bytes straight into the pane, as a terminal would send them.
  void Bytes(const std::string& bytes) const;
  // Text pasted into the pane, its line ends as CR, bracketed where the
  // command asked for bracketed pastes.
  void Paste(const std::string& text) const;
  void Resize(int columns, int rows);

  // The command line of a tmux command on the pane's server, for a client
  // the test runs itself.
  std::vector<std::string> TmuxCommand(const std::vector<std::string>& args) const;
  // Runs a tmux command on the pane's server ("set", "-g", "mouse", "on").
  ProcessResult Tmux(std::vector<std::string> args) const;

  // A tmux format expanded for the pane ("#{alternate_on}").
  std::string Format(const std::string& format) const;
  // The pane's alternate-screen state, from tmux.
  bool AlternateScreen() const;
  // The pane's cursor, column and row from 1.
  std::pair<int, int> Cursor() const;

  // The command's process id, once it has started: the program's own, since
  // what goes before the program execs it.
  std::optional<pid_t> Pid(std::chrono::milliseconds timeout = kWaitTimeout) const;
  // The command's exit code as the shell saw it (128 + n after signal n).
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout = kWaitTimeout) const;
  // The signal that ended the command; nothing when it exited or runs still.
  std::optional<int> EndingSignal() const;
  // How many times the pane has rung the bell.
  int Bells() const;
  std::string SttyBefore() const;
  std::string SttyAfter() const;
  // What the command wrote to standard output, with stdout_to_file, and to
  // standard error, with stderr_to_file.
  std::string StandardOutput() const;
  std::string StandardError() const;

 private:
  std::string CaptureText() const;
  std::string File(const std::string& name) const;
  void WriteScript(const PaneOptions& options, const PaneLaunch& launch) const;

  TempDir dir_;
  std::string socket_;
  int columns_;
  int rows_;
  std::string failure_;
  // The pane's process group: the script and what it runs.
  pid_t pane_group_ = 0;
};

// Quotes a word for the shell.
std::string ShellQuote(const std::string& word);

}  // namespace ostravander::e2e
