/*
 * Gives the tests a pseudo-terminal with the platform on one end and the test on the other. SetUp
 * makes the pair, Open puts a Terminal on it, Type and Resize act on it from the master side, and
 * what the platform writes can be read back with ReadAvailable and fed to a ModelTerminal. Beside
 * the fixture stand helpers that run a body in a child process and guards that put environment
 * variables and signal handling back when they go out of scope.
 */
#include "support/terminal_fixture.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace ostravander::testing {

using platform::kScreenColumns;
using platform::kScreenRows;
using platform::PcColour;

::testing::AssertionResult ShowsTheProgramsScreen(const ModelTerminal& terminal) {
  // Judged by the modes alone, without a look at the cells; the first one found off is named in
  // the failure.
  constexpr std::array<int, 5> kModesOn = {
      ModelTerminal::kAlternateScreen, ModelTerminal::kMouseButtons, ModelTerminal::kMouseDrags,
      ModelTerminal::kMouseSgrForm, ModelTerminal::kBracketedPaste};
  for (const int mode : kModesOn) {
    if (!terminal.Mode(mode)) {
      return ::testing::AssertionFailure() << ModelTerminal::PrivateModeName(mode) << " off";
    }
  }
  return ::testing::AssertionSuccess();
}

// Compared field by field, since a memcmp of the whole struct would take in any padding, whose
// bytes mean nothing.
bool SameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Reads until 50 ms pass without output. Each chunk starts the wait anew, so a steady writer is
// read to its end, while one that pauses for longer has the rest left for the next call.
std::string ReadAvailable(int fd) {
  std::string bytes;
  pollfd watched{fd, POLLIN, 0};
  char buffer[4096];
  while (poll(&watched, 1, 50) > 0) {
    const ssize_t count = read(fd, buffer, sizeof buffer);
    // After a hang-up poll reports the descriptor ready at once every time, so without this exit
    // at end of file or on an error the loop would not end.
    if (count <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
  return bytes;
}

pid_t StartChild(const std::function<void()>& body) {
  const pid_t child = fork();
  if (child == 0) {
    // With a group of its own, the child can be sent signals or stopped as a group without
    // touching the test runner.
    setpgid(0, 0);
    // A body that hangs is ended by SIGALRM after ten seconds, so that a wait for the child does
    // not hang with it.
    alarm(10);
    body();
    // _exit runs no exit handlers and flushes no stdio buffers; with exit, output the parent had
    // buffered before the fork could appear twice.
    _exit(0);
  }
  return child;
}

int WaitForChild(pid_t child) {
  int status = 0;
  // WUNTRACED makes the wait return for a stopped child as well. The caller tells the cases apart
  // with WIFSTOPPED and WIFEXITED, and a child that was only stopped has to be waited for again.
  waitpid(child, &status, WUNTRACED);
  return status;
}

terminal::TerminfoSearch SystemTerminfoSearch() {
  terminal::TerminfoSearch search = terminal::TerminfoSearch::FromEnvironment();
  // Whatever the environment put into these three fields is dropped; the rest of the search stays
  // as FromEnvironment made it.
  search.terminfo.clear();
  search.home.clear();
  search.terminfo_dirs.clear();
  return search;
}

terminal::TerminfoEntry SystemTerminfoEntry(const std::string& term) {
  return terminal::ReadTerminfoEntry(term, SystemTerminfoSearch());
}

ScopedVariable::ScopedVariable(const char* name, const char* value) : name_(name) {
  // The old value is copied before the change, since setenv may invalidate the pointer getenv
  // gave. A variable that was not set leaves old_ empty, and the destructor then unsets it rather
  // than setting it to an empty string.
  if (const char* old = getenv(name)) old_ = old;
  if (value != nullptr) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
}

ScopedVariable::~ScopedVariable() {
  if (old_) {
    setenv(name_, old_->c_str(), 1);
  } else {
    unsetenv(name_);
  }
}

DefaultSignals::DefaultSignals() {
  sigset_t handled;
  sigemptyset(&handled);
  struct sigaction by_default {};
  by_default.sa_handler = SIG_DFL;
  sigemptyset(&by_default.sa_mask);
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    sigaction(kSignals[i], &by_default, &saved_[i]);
    sigaddset(&handled, kSignals[i]);
  }
  // A default action has no effect while its signal is blocked, so the signals are unblocked too.
  // Both the actions and the mask pass to a child forked while this object lives.
  sigprocmask(SIG_UNBLOCK, &handled, &saved_mask_);
}

DefaultSignals::~DefaultSignals() {
  for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &saved_[i], nullptr);
  // Puts back the whole mask, so changes made meanwhile to signals outside kSignals are undone as
  // well.
  sigprocmask(SIG_SETMASK, &saved_mask_, nullptr);
}

void TerminalFixture::SetUp() {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  ASSERT_EQ(openpty(&master_, &terminal_, nullptr, nullptr, &size), 0);
  // Taken before any Terminal is opened, as the state to compare with once one has closed.
  ASSERT_EQ(tcgetattr(terminal_, &before_), 0);
  int console[2];
  // Neither end blocks: reading an empty pipe fails at once instead of hanging the test.
  ASSERT_EQ(pipe2(console, O_NONBLOCK), 0);
  console_read_ = console[0];
  settings_.console_fd = console[1];
  // The test's side of the terminal answers no status request unless the
  // test says so: an end waits a tenth of a second for it, not the whole
  // bound. The tests of the bound set it back.
  settings_.input_in_flight_limit = std::chrono::milliseconds(100);
}

void TerminalFixture::TearDown() {
  // The Terminal goes first, while the descriptors it was given and the master end are still open
  // for what it writes on closing.
  platform_.reset();
  for (int fd : {master_, terminal_, console_read_, settings_.console_fd}) close(fd);
}

terminal::Terminal& TerminalFixture::Open() {
  // The previous Terminal must be gone before the next opens. Left to the assignment below, it
  // would be destroyed after the new one had set up the terminal, and its restore would undo that.
  platform_.reset();
  std::string error;
  // OpenOn gets a duplicate, so terminal_ stays open for TerminalSettings and for opening again.
  platform_ = terminal::Terminal::OpenOn(dup(terminal_), settings_, loop_, error);
  EXPECT_TRUE(platform_) << error;
  return *platform_;
}

void TerminalFixture::Resize(int columns, int rows) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &size), 0);
  // The kernel signals a new size to the terminal's foreground process group, which the test need
  // not belong to, so the signal is raised by hand, after the size is in place for whoever reads
  // it.
  raise(SIGWINCH);
}

void TerminalFixture::Type(const std::string& bytes) {
  ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

termios TerminalFixture::TerminalSettings() const {
  termios now{};
  // Settings belong to the terminal and not to a descriptor, so changes the platform makes through
  // its duplicate show here.
  tcgetattr(terminal_, &now);
  return now;
}

platform::ScreenCells TerminalFixture::Frame(char ch) {
  platform::ScreenCells cells;
  cells.fill(
      platform::Cell{static_cast<std::uint8_t>(ch),
                     platform::Attribute(platform::PcColour::kWhite, platform::PcColour::kBlue)});
  return cells;
}

::testing::AssertionResult TerminalFixture::ShowsTheFrame(const ModelTerminal& terminal, char ch,
                                                          int col_offset, int row_offset) {
  const int white = static_cast<int>(PcColour::kWhite);
  const int blue = static_cast<int>(PcColour::kBlue);
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int col = 1; col <= kScreenColumns; ++col) {
      // With offsets of 10 and 2, the frame's cell 1,1 is read at column 11, row 3. The model must
      // be large enough for the frame plus the offsets, as At does not check.
      const ModelTerminal::TermCell& cell = terminal.At(col + col_offset, row + row_offset);
      if (cell.glyph != static_cast<char32_t>(ch) || cell.fg != white || cell.bg != blue) {
        return ::testing::AssertionFailure()
               << "cell " << col << "," << row << " of the screen shows U+" << std::hex
               << static_cast<std::uint32_t>(cell.glyph) << std::dec << " in colour " << cell.fg
               << " on " << cell.bg << ", not " << ch << " in white on blue";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// The restore of the terminal drawn on goes to its own pseudo-terminal, and
// waits for no answer there.
ModelTerminal TerminalFixture::ShownTerminal(ModelTerminal::Behaviour behaviour) {
  ModelTerminal terminal(kScreenColumns, kScreenRows, behaviour);
  winsize size{};
  size.ws_row = kScreenRows;
  size.ws_col = kScreenColumns;
  int master = -1;
  int drawn_on = -1;
  EXPECT_EQ(openpty(&master, &drawn_on, nullptr, nullptr, &size), 0);
  // Changed in a copy, so the fixture's own limit stays as the test set it.
  terminal::Terminal::Settings settings = settings_;
  settings.input_in_flight_limit = std::chrono::milliseconds(0);
  std::string error;
  if (auto shown = terminal::Terminal::OpenOn(drawn_on, settings, loop_, error)) {
    shown->Present(Frame('A'), {1, 1, false});
    // Fed while shown still exists: what it writes on closing comes after this read, so the model
    // keeps the frame and the modes of a running program.
    EXPECT_TRUE(terminal.Feed(ReadAvailable(master)));
  } else {
    ADD_FAILURE() << error;
  }
  // Closed once shown is gone, as closing the master end earlier would hang up the terminal during
  // its restore.
  close(master);
  return terminal;
}

}  // namespace ostravander::testing
