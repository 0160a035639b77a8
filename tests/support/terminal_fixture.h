#pragma once

#include <signal.h>
#include <sys/types.h>
#include <termios.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "loop/event_loop.h"
#include "support/model_terminal.h"
#include "terminal/terminal.h"
#include "terminal/terminfo_entry.h"

// A pseudo-terminal for the tests of the terminal backend, in place of the
// controlling terminal.
namespace ostravander::testing {

// The program's screen as the terminal shows it: the alternate screen, mouse
// reports of presses, releases and drags in the SGR form, pastes bracketed.
::testing::AssertionResult ShowsTheProgramsScreen(const ModelTerminal& terminal);

bool SameSettings(const termios& a, const termios& b);
bool Contains(const std::string& text, const std::string& part);
// What the descriptor has to read, until it has been quiet for 50 ms.
std::string ReadAvailable(int fd);

// Runs body in a child process of its own process group (a stop signal to an
// orphaned group would be discarded) and returns its process id.
pid_t StartChild(const std::function<void()>& body);
// The child's wait status once it has stopped or ended.
int WaitForChild(pid_t child);

// The system's terminfo database alone, whatever TERMINFO, HOME and
// TERMINFO_DIRS the tests run with, and an entry read from it.
terminal::TerminfoSearch SystemTerminfoSearch();
terminal::TerminfoEntry SystemTerminfoEntry(const std::string& term);

// Sets an environment variable (unsets it, for nullptr) for its lifetime.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value);
  ~ScopedVariable();
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// The signals the platform handles, as a program started from an interactive
// shell gets them: at their default actions and not blocked. A run under
// nohup, or as a background job of a script, inherits some of them ignored,
// which the platform rightly leaves ignored. The faults stay as they are: a
// sanitizer may have its handlers there.
class DefaultSignals {
 public:
  static constexpr std::array<int, 7> kSignals = {SIGINT,  SIGWINCH, SIGCONT, SIGTSTP,
                                                  SIGTERM, SIGHUP,   SIGQUIT};

  DefaultSignals();
  ~DefaultSignals();
  DefaultSignals(const DefaultSignals&) = delete;
  DefaultSignals& operator=(const DefaultSignals&) = delete;

 private:
  std::array<struct sigaction, kSignals.size()> saved_{};
  sigset_t saved_mask_{};
};

// The platform gets its own descriptor of the terminal side, the test reads
// what is drawn and types through the other side, and watches the settings
// through a third. Standard output is a pipe unless a test says otherwise.
class TerminalFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  terminal::Terminal& Open();
  void Resize(int columns, int rows);
  void Type(const std::string& bytes);
  std::string Drawn() { return ReadAvailable(master_); }
  termios TerminalSettings() const;
  // A whole screen of one character in white on blue.
  static platform::ScreenCells Frame(char ch);
  // Whether the terminal shows the Frame of an ASCII character, at the offset
  // given; a failure names the first cell that differs.
  static ::testing::AssertionResult ShowsTheFrame(const ModelTerminal& terminal, char ch,
                                                  int col_offset = 0, int row_offset = 0);
  // A model of this terminal, 80x25, as the program's first frame (of A's)
  // leaves it, drawn through a pseudo-terminal of its own: for a test that
  // sees only the last bytes the program wrote, those before thrown away.
  ModelTerminal ShownTerminal(ModelTerminal::Behaviour behaviour);

  DefaultSignals default_signals_;
  int master_ = -1;
  int terminal_ = -1;
  int console_read_ = -1;
  termios before_{};
  terminal::Terminal::Settings settings_;
  loop::EventLoop loop_;
  std::unique_ptr<terminal::Terminal> platform_;
};

}  // namespace ostravander::testing
