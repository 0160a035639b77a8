#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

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

// Where the text stands first, row by row: column and row, 0 and 0 when nowhere.
std::pair<int, int> Locate(const CapturedScreen& s, const std::string& text) {
  for (int row = 1; row <= s.rows(); ++row) {
    if (const int col = s.Find(text, row)) return {col, row};
  }
  return {0, 0};
}

// The Linux console's keymap sends Ctrl+F5 as F5 (ESC [ [ E), and the
// console has no mouse: there F5 starts the move, the arrows move the
// window, Enter ends the move and the menu takes the keys again.
TEST_F(InputTest, OnTheLinuxConsoleF5AndTheArrowsMoveTheMainMenu) {
  PaneOptions options;
  options.environment = {"TERM=linux"};
  ASSERT_NO_FATAL_FAILURE(StartAtMainMenu(options));
  const std::string title = " Main Menu ";
  const auto [col, row] = Locate(pane().Capture(), title);
  ASSERT_NE(col, 0) << pane().Capture().Dump();
  // F5, Right and Down, as the console sends them.
  pane().Bytes("\x1b[[E");
  pane().Bytes("\x1b[C");
  pane().Bytes("\x1b[B");
  const auto moved_to = [&, col = col, row = row](int right, int down) {
    return [&, right, down](const CapturedScreen& s) {
      return s.Find(title, row + down) == col + right;
    };
  };
  ASSERT_TRUE(pane().WaitFor("the menu moved by F5, Right and Down", moved_to(1, 1)));
  pane().Bytes("\r");
  pane().Keys({"Down"});
  ASSERT_TRUE(pane().WaitFor("the move ended by Enter, the menu taking Down", [&](const CapturedScreen& s) {
    return HintShown(s, kStoryHint) && moved_to(1, 1)(s);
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

// How many bytes the terminal holds for its next reader: the shell, once
// the program has ended.
int BytesAwaitingTheShell(const std::string& tty) {
  const int fd = open(tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  int count = -1;
  if (ioctl(fd, TIOCINQ, &count) != 0) count = -1;
  close(fd);
  return count;
}

// A tmux client on a terminal of the test's, attached to the pane's session,
// that turns a mouse wheel over the pane: tmux hands the pane the notches
// only while the program there asks for mouse reports, as a terminal does.
class WheelingClient {
 public:
  explicit WheelingClient(const PaneRun& pane) {
    pane.Tmux({"set", "-g", "mouse", "on", ";", "set", "-g", "status", "off", ";", "bind", "-n",
               "WheelDownPane", "send-keys", "-M"});
    std::vector<std::string> argv{"env", "TERM=xterm-256color"};
    for (const std::string& arg : pane.TmuxCommand({"attach", "-t", pane.Format("#{session_name}")})) {
      argv.push_back(arg);
    }
    std::vector<char*> args;
    for (std::string& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      execvp(args[0], args.data());
      _exit(127);
    }
  }
  ~WheelingClient() {
    Stop();
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  WheelingClient(const WheelingClient&) = delete;
  WheelingClient& operator=(const WheelingClient&) = delete;

  bool started() const { return pid_ > 0; }

  // Notches down over the middle of the pane, twenty every millisecond,
  // until Stop; what tmux draws on the client is read and dropped meanwhile.
  void Start() {
    wheeling_ = true;
    thread_ = std::thread([this] {
      std::string notches;
      for (int i = 0; i < 20; ++i) notches += "\x1b[<65;40;12M";
      while (wheeling_) {
        pollfd drawn{master_, POLLIN, 0};
        if (poll(&drawn, 1, 1) > 0) {
          char discard[4096];
          if (read(master_, discard, sizeof discard) <= 0) return;
        }
        if (write(master_, notches.data(), notches.size()) < 0) return;
      }
    });
  }
  void Stop() {
    wheeling_ = false;
    if (thread_.joinable()) thread_.join();
  }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  std::atomic<bool> wheeling_{false};
  std::thread thread_;
};

// The wheel turns on while the program ends: the notches on their way then
// go with it, none is left for the shell.
TEST_F(InputTest, TheWheelTurningAsTheProgramEndsLeavesNothingForTheShell) {
  ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
  WheelingClient client(pane());
  ASSERT_TRUE(client.started());
  ASSERT_TRUE(pane().WaitFor("the client attached", [this](const CapturedScreen&) {
    return pane().Format("#{session_attached}") == "1";
  }));
  ASSERT_NO_FATAL_FAILURE(OpenExitBox());
  client.Start();
  std::this_thread::sleep_for(100ms);
  pane().Keys({"Enter"});
  ASSERT_EQ(pane().WaitForExit(), 0);
  std::this_thread::sleep_for(200ms);
  client.Stop();
  ExpectTerminalGivenBack();
  EXPECT_EQ(BytesAwaitingTheShell(pane().Format("#{pane_tty}")), 0);
  const CapturedScreen screen = pane().Capture();
  EXPECT_EQ(screen.Row(1), kFarewellFirst) << screen.Dump();
  EXPECT_EQ(screen.Row(3), "") << screen.Dump();
}

}  // namespace
}  // namespace ostravander::e2e
