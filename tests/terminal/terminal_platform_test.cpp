/*
 * Runs the terminal platform against a real pseudo-terminal and checks the bytes it draws, the
 * events it returns and the termios settings it leaves behind. The fixture opens the pair, records
 * the settings and puts signals in a known state before a test opens the platform; after that, a
 * test types or resizes through one side and reads the drawing back from it. Tests in which a
 * signal stops or ends the program fork a child that shares the same pseudo-terminal, so the
 * parent can still inspect the output and settings afterwards. The platform must be opened only
 * after its settings, the signal dispositions and any early resize are in place, since it takes
 * them up on opening.
 */
#include "terminal/terminal_platform.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "terminal/terminal_signals.h"

namespace ostravander::platform {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// Switches to the alternate screen, then turns on mouse reports: clicks (1000), drags (1002) and
// the SGR number format (1006).
constexpr char kShowScreen[] = "\x1b[?1049h\x1b[?1000h\x1b[?1002h\x1b[?1006h";
// Undoes kShowScreen in reverse, with colours reset and the cursor shown before the alternate
// screen is left. The last sequence is 8 bytes long, which the line drawing test relies on when it
// cuts it off.
constexpr char kRestoreScreen[] = "\x1b[?1006l\x1b[?1002l\x1b[?1000l\x1b[0m\x1b[?25h\x1b[?1049l";

// Compares field by field because a memcmp of the whole struct would also compare any padding,
// which tcgetattr need not fill in.
bool SameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Collects bytes until 50 ms pass with nothing new. An empty result therefore means silence for
// that long, and a call that finds nothing costs the full 50 ms.
std::string ReadAvailable(int fd) {
  std::string bytes;
  pollfd watched{fd, POLLIN, 0};
  char buffer[4096];
  while (poll(&watched, 1, 50) > 0) {
    const ssize_t count = read(fd, buffer, sizeof buffer);
    // A hangup also makes poll return at once; without this break the loop would spin on it
    // forever.
    if (count <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
  return bytes;
}

// The signals the platform handles, as a program started from an interactive
// shell gets them: at their default actions and not blocked. A run under
// nohup, or as a background job of a script, inherits some of them ignored,
// which the platform rightly leaves ignored. The faults stay as they are: a
// sanitizer may have its handlers there.
class DefaultSignals {
 public:
  // The position of a signal here is also its index in saved_, so the constructor and destructor
  // must walk the same order.
  static constexpr std::array<int, 7> kSignals = {SIGINT,  SIGWINCH, SIGCONT, SIGTSTP,
                                                  SIGTERM, SIGHUP,   SIGQUIT};

  DefaultSignals() {
    sigset_t handled;
    sigemptyset(&handled);
    struct sigaction by_default {};
    by_default.sa_handler = SIG_DFL;
    sigemptyset(&by_default.sa_mask);
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
      sigaction(kSignals[i], &by_default, &saved_[i]);
      sigaddset(&handled, kSignals[i]);
    }
    // Unblocks just these signals, while saved_mask_ receives the whole previous mask for the
    // destructor.
    sigprocmask(SIG_UNBLOCK, &handled, &saved_mask_);
  }
  ~DefaultSignals() {
    for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &saved_[i], nullptr);
    sigprocmask(SIG_SETMASK, &saved_mask_, nullptr);
  }
  // A copy would put the saved state back a second time, possibly over handlers installed in
  // between.
  DefaultSignals(const DefaultSignals&) = delete;
  DefaultSignals& operator=(const DefaultSignals&) = delete;

 private:
  std::array<struct sigaction, kSignals.size()> saved_{};
  sigset_t saved_mask_{};
};

// A pseudo-terminal stands in for the controlling terminal: the platform gets
// its own descriptor of the terminal side, the test reads what is drawn and
// types through the other side, and watches the settings through a third.
class TerminalPlatformTest : public ::testing::Test {
 protected:
  // 80x25 is the smallest size the platform accepts, so by default the screen fills the terminal
  // exactly and has no centring offset.
  void SetUp() override {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ASSERT_EQ(openpty(&master_, &terminal_, nullptr, nullptr, &size), 0);
    // Taken before a platform can touch the terminal: this is the reference for each later check
    // that the settings came back.
    ASSERT_EQ(tcgetattr(terminal_, &before_), 0);
    int console[2];
    // Console lines go to a pipe by default, so they count as not being on a terminal.
    ASSERT_EQ(pipe2(console, O_NONBLOCK), 0);
    console_read_ = console[0];
    settings_.console_fd = console[1];
  }

  // The platform goes first, while the descriptors are still open: closing it may still write to
  // the terminal and change its settings.
  void TearDown() override {
    platform_.reset();
    for (int fd : {master_, terminal_, console_read_, settings_.console_fd}) close(fd);
  }

  // Replaces the platform with one built from the current settings_, so a test changes settings_
  // first and then calls this. The old one must be gone before the new one opens, as a terminal
  // already held by this process is refused. A reference from an earlier call dangles afterwards.
  // The platform gets a duplicate so that terminal_ stays usable for checks.
  TerminalPlatform& Open() {
    platform_.reset();
    std::string error;
    platform_ = TerminalPlatform::OpenOn(dup(terminal_), settings_, error);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
    // function returns a reference.
    EXPECT_TRUE(platform_) << error;
    return *platform_;
  }

  // Raises SIGWINCH itself: the kernel signals a resize to the terminal's foreground process
  // group, and the test is not in one for this pseudo-terminal. The platform redraws in the next
  // NextEvent, not here.
  void Resize(int columns, int rows) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &size), 0);
    raise(SIGWINCH);
  }

  // Bytes written to the master side pass through the terminal's input settings like typed keys,
  // so what arrives depends on whether the platform has made it raw yet.
  void Type(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  std::string Drawn() { return ReadAvailable(master_); }

  // Settings belong to the terminal and not to a descriptor, so reading them here shows what the
  // platform, or a child process, set through its own.
  termios TerminalSettings() {
    termios now{};
    tcgetattr(terminal_, &now);
    return now;
  }

  // Fills the whole screen with one character, so a drawn row shows up as a run of 80. Attribute
  // 0x1F is bright white (F) on blue (1), which the platform draws as "97;44".
  static ScreenCells Frame(char ch) {
    ScreenCells cells;
    cells.fill(Cell{static_cast<std::uint8_t>(ch), 0x1F});
    return cells;
  }

  // Declared first so that it is constructed before a platform exists and destroyed after
  // platform_; otherwise the platform's release could overwrite the dispositions put back here.
  DefaultSignals default_signals_;
  int master_ = -1;
  int terminal_ = -1;
  int console_read_ = -1;
  termios before_{};
  TerminalPlatform::Settings settings_;
  std::unique_ptr<TerminalPlatform> platform_;
};

TEST_F(TerminalPlatformTest, RawInputWhileOpenAndTheSettingsRestoredExactly) {
  TerminalPlatform& platform = Open();
  const termios raw = TerminalSettings();
  // With ISIG off Ctrl+C arrives as byte 3 instead of a signal; with ICRNL off Enter stays "\r";
  // with IXON off Ctrl+S no longer halts output.
  EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  EXPECT_EQ(raw.c_iflag & (IXON | ICRNL), 0u);
  // Output processing stays on, so the terminal still turns "\n" into "\r\n"; the console line
  // test sees this.
  EXPECT_EQ(raw.c_oflag, before_.c_oflag);
  EXPECT_EQ(raw.c_cc[VMIN], 1);
  platform.RestoreConsole();
  EXPECT_TRUE(SameSettings(TerminalSettings(), before_));
}

TEST_F(TerminalPlatformTest, ScreenGoesUpWithTheFirstFrameAndDownOnceOnRestore) {
  TerminalPlatform& platform = Open();
  EXPECT_EQ(Drawn(), "");

  platform.Present(Frame('A'), {1, 1, false});
  const std::string first = Drawn();
  // rfind with position 0 can match only at the start, so this checks for a prefix.
  EXPECT_EQ(first.rfind(kShowScreen, 0), 0u);
  EXPECT_TRUE(Contains(first, "\x1b[2J"));
  EXPECT_TRUE(Contains(first, std::string(80, 'A')));

  // An unchanged frame costs no bytes at all. The tests that need steady output must therefore
  // alternate frames.
  platform.Present(Frame('A'), {1, 1, false});
  EXPECT_EQ(Drawn(), "");

  platform.RestoreConsole();
  EXPECT_EQ(Drawn(), kRestoreScreen);
  platform.RestoreConsole();
  // After a restore the platform stays silent, even for a frame that differs from the last one.
  platform.Present(Frame('B'), {1, 1, false});
  EXPECT_EQ(Drawn(), "");
}

TEST_F(TerminalPlatformTest, LinuxConsoleIsClearedOnRestore) {
  settings_.linux_console = true;
  TerminalPlatform& platform = Open();
  platform.Present(Frame('A'), {1, 1, false});
  Drawn();
  platform.RestoreConsole();
  EXPECT_EQ(Drawn(), std::string(kRestoreScreen) + "\x1b[H\x1b[2J");
}

// The normal set comes before the alternate screen is left: most terminals
// then put back the sets the user had, and the Linux console, which has no
// alternate screen, is left in the normal one.
TEST_F(TerminalPlatformTest, TheLineDrawingSetIsLeftBeforeTheScreenAndUnderTheTooSmallNotice) {
  settings_.encoding = TextEncoding::kSingleByte;
  // The arguments are the glyph pairs, then the sequences that enter, leave and enable the set.
  // "qq" maps the horizontal line, named q in terminfo, to the byte 'q'.
  settings_.line_drawing = LineDrawingSet::FromTerminfo("qq", "\x0e", "\x0f", "\x1b)0");
  TerminalPlatform& platform = Open();
  // 196 is the horizontal line in the PC character set, so each cell should come out as 'q' inside
  // the set.
  platform.Present(Frame(static_cast<char>(196)), {1, 1, false});
  EXPECT_TRUE(Contains(Drawn(), "\x1b)0\x1b[?25l\x1b[H\x1b[97;44m\x0e" + std::string(80, 'q')));
  Resize(70, 20);
  platform.NextEvent(milliseconds(0));
  // The set is left before the notice is written; otherwise its lower-case letters would appear as
  // line pieces.
  EXPECT_TRUE(Contains(Drawn(), "\x1b[0m\x0f\x1b[2J\x1b[H\x1b[?25lOstravander needs"));
  platform.RestoreConsole();
  const std::string restore(kRestoreScreen);
  // Removes the final 8 bytes, "\x1b[?1049l", and adds them again behind "\x0f" to pin the order
  // of the two.
  EXPECT_EQ(Drawn(), restore.substr(0, restore.size() - 8) + "\x0f\x1b[?1049l");
}

// What is made of lines (the product's banner) reads only where every line
// and corner can be drawn.
TEST_F(TerminalPlatformTest, ShowsLineDrawingInUtf8OrWithASetOfEveryLine) {
  EXPECT_TRUE(Open().ShowsLineDrawing());
  settings_.encoding = TextEncoding::kSingleByte;
  EXPECT_FALSE(Open().ShowsLineDrawing());
  // Horizontal and vertical lines alone are not enough: the corners are missing.
  settings_.line_drawing = LineDrawingSet::FromTerminfo("qqxx", "\x0e", "\x0f", "");
  EXPECT_FALSE(Open().ShowsLineDrawing());
  // Eleven pairs: four corners (j k l m), the crossing (n), four tees (t u v w) and the two
  // straight lines (q x).
  settings_.line_drawing =
      LineDrawingSet::FromTerminfo("jjkkllmmnnqqttuuvvwwxx", "\x0e", "\x0f", "");
  EXPECT_TRUE(Open().ShowsLineDrawing());
}

TEST_F(TerminalPlatformTest, KeysArriveDecodedAndALoneEscAfterItsTimeout) {
  TerminalPlatform& platform = Open();
  Type("a\x1b[A");
  EXPECT_EQ(platform.NextEvent(milliseconds(1000)), InputEvent::Key('a'));
  EXPECT_EQ(platform.NextEvent(milliseconds(1000)), InputEvent::Key(keys::kUp));

  // A lone Esc byte could also begin a sequence such as an arrow key, so it can be reported only
  // once nothing has followed for a while. The bounds below show that this short wait decided it,
  // and not the 1000 ms passed in.
  Type("\x1b");
  const auto start = Clock::now();
  EXPECT_EQ(platform.NextEvent(milliseconds(1000)), InputEvent::Key(keys::kEsc));
  const auto waited = Clock::now() - start;
  EXPECT_GE(waited, milliseconds(20));
  EXPECT_LT(waited, milliseconds(500));
}

TEST_F(TerminalPlatformTest, NextEventWaitsForItsTimeoutWhenNothingComes) {
  TerminalPlatform& platform = Open();
  const auto start = Clock::now();
  EXPECT_EQ(platform.NextEvent(milliseconds(60)), std::nullopt);
  const auto waited = Clock::now() - start;
  EXPECT_GE(waited, milliseconds(60));
  EXPECT_LT(waited, milliseconds(500));
  EXPECT_EQ(platform.NextEvent(milliseconds(0)), std::nullopt);
}

TEST_F(TerminalPlatformTest, InputReadyTellsWithoutWaiting) {
  TerminalPlatform& platform = Open();
  EXPECT_FALSE(platform.InputReady());
  Type("x");
  // Waits until the byte has crossed to the terminal side, without taking it. InputReady does not
  // wait, so asking straight after Type could come too early.
  pollfd arrived{terminal_, POLLIN, 0};
  ASSERT_EQ(poll(&arrived, 1, 1000), 1);
  EXPECT_TRUE(platform.InputReady());
  EXPECT_EQ(platform.NextEvent(milliseconds(0)), InputEvent::Key('x'));
  EXPECT_FALSE(platform.InputReady());
}

TEST_F(TerminalPlatformTest, DrainThrowsAwayTypeAheadWholeSequencesIncludedButKeepsABreak) {
  TerminalPlatform& platform = Open();
  auto start = Clock::now();
  platform.DrainInput();
  EXPECT_LT(Clock::now() - start, InputDecoder::kEscTimeout) << "nothing typed: back at once";

  // F5 reaches the terminal in two pieces, the second a little later.
  Type("ab\x1b[A\x1b[1");
  pollfd arrived{terminal_, POLLIN, 0};
  ASSERT_EQ(poll(&arrived, 1, 1000), 1);
  std::thread rest([this] {
    std::this_thread::sleep_for(milliseconds(5));
    EXPECT_EQ(write(master_, "5~", 2), 2);
  });
  platform.DrainInput();
  rest.join();
  EXPECT_EQ(platform.NextEvent(milliseconds(60)), std::nullopt) << "no piece of F5 is left";

  // The interrupt comes before the drain and the key after it, so the drain has both to deal with:
  // 'x' must go and the break must stay.
  raise(SIGINT);
  Type("x");
  ASSERT_EQ(poll(&arrived, 1, 1000), 1);
  platform.DrainInput();
  EXPECT_EQ(platform.NextEvent(milliseconds(100)), InputEvent::Break());
  EXPECT_EQ(platform.NextEvent(milliseconds(30)), std::nullopt);
}

TEST_F(TerminalPlatformTest, MouseReportsAreMappedToTheCentredScreen) {
  winsize size{};
  size.ws_row = 30;
  size.ws_col = 100;
  // Set before opening, so the platform starts with this size and no SIGWINCH is needed.
  ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &size), 0);
  TerminalPlatform& platform = Open();
  // Reports give column, then row, counted from 1; M is a press and m a release. The 80x25 screen
  // sits (100-80)/2 = 10 columns and (30-25)/2 = 2 rows in, so 11;3 becomes 1,1 and 12;3 becomes
  // 2,1. The pair at 5;5 lies left of the screen and yields no events.
  Type("\x1b[<0;5;5M\x1b[<0;5;5m\x1b[<0;11;3M\x1b[<0;12;3m");
  EXPECT_EQ(platform.NextEvent(milliseconds(1000)), InputEvent::Press(1, 1));
  EXPECT_EQ(platform.NextEvent(milliseconds(1000)), InputEvent::Release(2, 1));
  EXPECT_EQ(platform.NextEvent(milliseconds(30)), std::nullopt);
}

TEST_F(TerminalPlatformTest, InterruptFromOutsideIsABreak) {
  TerminalPlatform& platform = Open();
  raise(SIGINT);
  const auto start = Clock::now();
  EXPECT_EQ(platform.NextEvent(milliseconds(1000)), InputEvent::Break());
  EXPECT_LT(Clock::now() - start, milliseconds(500));
}

TEST_F(TerminalPlatformTest, AnInterruptIgnoredWhenTheProgramStartedStaysIgnored) {
  // Must come before Open: the platform looks at the disposition it finds, and the fixture has
  // just set it to the default.
  signal(SIGINT, SIG_IGN);
  TerminalPlatform& platform = Open();
  raise(SIGINT);
  EXPECT_EQ(platform.NextEvent(milliseconds(50)), std::nullopt);
  platform_.reset();
  struct sigaction after {};
  sigaction(SIGINT, nullptr, &after);
  EXPECT_EQ(after.sa_handler, SIG_IGN);
}

TEST_F(TerminalPlatformTest, ResizeRedrawsAtOnceOrAsksForAtLeast80x25) {
  TerminalPlatform& platform = Open();
  platform.Present(Frame('A'), {1, 1, false});
  Drawn();

  Resize(70, 20);
  // The resize is handled inside NextEvent but is not an event for the caller, which gets nullopt
  // as if nothing had happened.
  EXPECT_EQ(platform.NextEvent(milliseconds(0)), std::nullopt);
  EXPECT_TRUE(Contains(Drawn(), "at least 80x25; this one is 70x20."));
  // Nothing is drawn under the notice, yet the frame is kept: growing the terminal below brings up
  // 'B', not 'A', without another Present.
  platform.Present(Frame('B'), {1, 1, false});
  EXPECT_EQ(Drawn(), "");

  Resize(100, 30);
  EXPECT_EQ(platform.NextEvent(milliseconds(0)), std::nullopt);
  const std::string redrawn = Drawn();
  EXPECT_TRUE(Contains(redrawn, "\x1b[2J"));
  EXPECT_TRUE(Contains(redrawn, "\x1b[3;11H"));  // row 1 of the screen, centred
  EXPECT_TRUE(Contains(redrawn, std::string(80, 'B')));
}

// The screen cannot be seen under the notice: a key or a click would act on
// it blind. Ctrl+C and Ctrl-Break still reach the program.
TEST_F(TerminalPlatformTest, UnderTheTooSmallNoticeOnlyCtrlCAndCtrlBreakGetThroughAsBreaks) {
  TerminalPlatform& platform = Open();
  platform.Present(Frame('A'), {1, 1, false});
  Type("q");  // typed before the terminal shrank, not yet taken
  pollfd arrived{terminal_, POLLIN, 0};
  ASSERT_EQ(poll(&arrived, 1, 1000), 1);
  ASSERT_TRUE(platform.InputReady());
  Resize(70, 20);
  // A key, Enter, a click, Ctrl+C as byte 3, then Down. The first event must be the break, so the
  // 'q' from before the resize and what precedes byte 3 are dropped; the last nullopt shows that
  // Down was dropped too.
  Type("a\r\x1b[<0;5;5M\x1b[<0;5;5m\x03\x1b[B");
  EXPECT_EQ(platform.NextEvent(milliseconds(1000)), InputEvent::Break());
  raise(SIGINT);
  EXPECT_EQ(platform.NextEvent(milliseconds(1000)), InputEvent::Break());
  EXPECT_EQ(platform.NextEvent(milliseconds(60)), std::nullopt);
  EXPECT_FALSE(platform.InputReady());

  Resize(100, 30);
  Type("\x1b[<0;11;3M");
  EXPECT_EQ(platform.NextEvent(milliseconds(1000)), InputEvent::Press(1, 1));
}

TEST_F(TerminalPlatformTest, ContinuedAfterAStopSetsTheTerminalUpAgain) {
  TerminalPlatform& platform = Open();
  platform.Present(Frame('A'), {1, 1, false});
  Drawn();
  // Continuing a process that never stopped does nothing but run the handler, so the setup after a
  // stop can be tested without a child. The platform cannot assume the screen survived and sends
  // the whole of it again.
  raise(SIGCONT);
  EXPECT_EQ(platform.NextEvent(milliseconds(0)), std::nullopt);
  const std::string redrawn = Drawn();
  EXPECT_EQ(redrawn.rfind(kShowScreen, 0), 0u);
  EXPECT_TRUE(Contains(redrawn, std::string(80, 'A')));
}

TEST_F(TerminalPlatformTest, ConsoleLinesAreColouredOnlyOnATerminal) {
  TerminalPlatform& platform = Open();
  platform.WriteConsoleLine("Loading...");
  platform.WriteConsoleLine("farewell", PcColour::kYellow);
  EXPECT_EQ(ReadAvailable(console_read_), "Loading...\nfarewell\n");

  // The same calls on a terminal: 93 is bright yellow, reset before the line ends, and a line
  // without a colour gets no sequences.
  settings_.console_fd = dup(terminal_);
  TerminalPlatform& on_terminal = Open();
  on_terminal.WriteConsoleLine("farewell", PcColour::kYellow);
  on_terminal.WriteConsoleLine("plain");
  EXPECT_EQ(Drawn(), "\x1b[93mfarewell\x1b[0m\r\nplain\r\n");
}

TEST_F(TerminalPlatformTest, ToneRingsTheBellAndTunesTheLinuxConsoleFirst) {
  Open().Tone(2000, 100);
  EXPECT_EQ(Drawn(), "\a");
  settings_.linux_console = true;
  Open().Tone(2000, 100);
  // The Linux console's own sequences set the bell's pitch (10) and length in milliseconds (11);
  // the forms without a number put its defaults back after the bell.
  EXPECT_EQ(Drawn(), "\x1b[10;2000]\x1b[11;100]\a\x1b[10]\x1b[11]");
}

TEST_F(TerminalPlatformTest, OpeningFailsWithAReason) {
  int not_a_terminal[2];
  ASSERT_EQ(pipe(not_a_terminal), 0);
  std::string error;
  EXPECT_EQ(TerminalPlatform::OpenOn(not_a_terminal[0], settings_, error), nullptr);
  EXPECT_FALSE(error.empty());
  close(not_a_terminal[1]);

  Open();
  error.clear();
  // The duplicate is a different descriptor, so the refusal depends on a platform being open
  // already, not on the descriptor's number.
  EXPECT_EQ(TerminalPlatform::OpenOn(dup(terminal_), settings_, error), nullptr);
  EXPECT_EQ(error, "the terminal is in use by this program already");
}

TEST_F(TerminalPlatformTest, ARestoreSequenceTooLongToKeepIsRefusedForWhatItIs) {
  // Arm returns an empty optional on success and the reason otherwise.
  const auto refusal = terminal_signals::Arm(terminal_, before_, std::string(500, 'x'), -1);
  ASSERT_TRUE(refusal);
  EXPECT_NE(refusal->find("restore sequence is too long (500 bytes"), std::string::npos)
      << *refusal;
  Open();  // nothing was left armed
  EXPECT_TRUE(platform_);
}

// Runs body in a child process of its own process group (a stop signal to an
// orphaned group would be discarded) and returns its wait status once it has
// stopped or ended.
pid_t StartChild(const std::function<void()>& body) {
  const pid_t child = fork();
  if (child == 0) {
    // The body must report through its exit status, its signal or the shared terminal: a gtest
    // failure recorded in the child never reaches the parent's results.
    setpgid(0, 0);
    // Ends a child that hangs, which would otherwise leave the parent in waitpid for good.
    alarm(10);
    body();
    // Skips destructors and exit handlers, so the child neither carries on with the parent's tests
    // nor restores the terminal by tearing down the fixture.
    _exit(0);
  }
  return child;
}

int WaitForChild(pid_t child) {
  int status = 0;
  // WUNTRACED makes a stop count as well, so one child can be waited for twice: once when it stops
  // and again when it ends.
  waitpid(child, &status, WUNTRACED);
  return status;
}

TEST(TerminalPlatformEndTest, WithoutAControllingTerminalOpenSaysSo) {
  // Not through StartChild: a process group leader cannot start a session, and
  // would keep the controlling terminal of whoever runs the tests.
  const pid_t child = fork();
  if (child == 0) {
    alarm(10);
    // A new session has no controlling terminal, so /dev/tty cannot be opened. Exit status 2 marks
    // a failed setup, apart from 1 for a wrong answer.
    if (setsid() < 0) _exit(2);
    std::string error;
    const bool refused = TerminalPlatform::Open(error) == nullptr;
    _exit(refused && error.find("/dev/tty") != std::string::npos ? 0 : 1);
  }
  const int status = WaitForChild(child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(TerminalPlatformTest, StopFromOutsideRestoresAndContinueRedraws) {
  const pid_t child = StartChild([this] {
    TerminalPlatform& platform = Open();
    platform.Present(Frame('A'), {1, 1, false});
    // Returns only after the parent sends SIGCONT; the NextEvent that follows then redraws the
    // screen.
    raise(SIGTSTP);
    platform.NextEvent(milliseconds(0));
    platform.RestoreConsole();
  });
  ASSERT_TRUE(WIFSTOPPED(WaitForChild(child)));
  const std::string before_stop = Drawn();
  EXPECT_EQ(before_stop.substr(before_stop.size() - std::strlen(kRestoreScreen)), kRestoreScreen);
  EXPECT_TRUE(SameSettings(TerminalSettings(), before_));

  kill(child, SIGCONT);
  const int status = WaitForChild(child);
  ASSERT_TRUE(WIFEXITED(status));
  const std::string after = Drawn();
  EXPECT_EQ(after.rfind(kShowScreen, 0), 0u);
  EXPECT_TRUE(Contains(after, std::string(80, 'A')));
  EXPECT_TRUE(SameSettings(TerminalSettings(), before_));
}

TEST_F(TerminalPlatformTest, AStopTheKernelDropsTakesTheTerminalBackAtOnce) {
  // The first process of a new session has an orphaned process group: the
  // kernel drops a stop signal sent to it, and the program carries on.
  const pid_t child = fork();
  if (child == 0) {
    alarm(10);
    if (setsid() < 0) _exit(2);
    TerminalPlatform& platform = Open();
    platform.Present(Frame('A'), {1, 1, false});
    raise(SIGTSTP);
    platform.NextEvent(milliseconds(0));
    termios now{};
    tcgetattr(terminal_, &now);
    // Checked in the child, before it restores: by the time the parent can look, the settings are
    // the user's again in either case.
    const bool raw_again = (now.c_lflag & (ICANON | ECHO)) == 0;
    platform.RestoreConsole();
    _exit(raw_again ? 0 : 1);
  }
  const int status = WaitForChild(child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string drawn = Drawn();
  const auto restored = drawn.find(kRestoreScreen);
  ASSERT_NE(restored, std::string::npos);
  // Searches from the restore onwards, because the first show sequence stands before it and would
  // match as well.
  EXPECT_NE(drawn.find(kShowScreen, restored), std::string::npos) << "the screen comes back";
  EXPECT_TRUE(SameSettings(TerminalSettings(), before_));
}

TEST_F(TerminalPlatformTest, CrashSignalRestoresAndReachesThePreviousHandler) {
  const pid_t child = StartChild([this] {
    TerminalPlatform& platform = Open();
    platform.Present(Frame('A'), {1, 1, false});
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDERR_FILENO);  // a sanitizer's report is expected here
    raise(SIGSEGV);
  });
  const int status = WaitForChild(child);
  // Without a sanitizer the default action ends the process; with one, its
  // handler reports and exits.
  EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) ||
              (WIFEXITED(status) && WEXITSTATUS(status) != 0));
  const std::string drawn = Drawn();
  EXPECT_NE(drawn.find(kRestoreScreen), std::string::npos);
  EXPECT_TRUE(SameSettings(TerminalSettings(), before_));
}

TEST_F(TerminalPlatformTest, TerminateFromOutsideRestoresAndEndsByTheSignal) {
  const pid_t child = StartChild([this] {
    TerminalPlatform& platform = Open();
    platform.Present(Frame('A'), {1, 1, false});
    raise(SIGTERM);
  });
  const int status = WaitForChild(child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  const std::string drawn = Drawn();
  EXPECT_EQ(drawn.substr(drawn.size() - std::strlen(kRestoreScreen)), kRestoreScreen);
  EXPECT_TRUE(SameSettings(TerminalSettings(), before_));
}

// Only its address matters: the test below compares it with the installed handler.
void NoteSignal(int) {}

TEST_F(TerminalPlatformTest, ReleaseLeavesAHandlerInstalledSinceAndPutsBackTheRest) {
  TerminalPlatform& platform = Open();
  // Replaces the platform's handler while it is open. On release the platform may put back only
  // the signals that still have its own handler, so SIGWINCH keeps this one while SIGINT returns
  // to the default.
  signal(SIGWINCH, NoteSignal);
  platform.RestoreConsole();
  struct sigaction winch {};
  sigaction(SIGWINCH, nullptr, &winch);
  EXPECT_EQ(winch.sa_handler, NoteSignal) << "someone else's handler is theirs to keep";
  struct sigaction interrupt {};
  sigaction(SIGINT, nullptr, &interrupt);
  EXPECT_EQ(interrupt.sa_handler, SIG_DFL);
}

// A handler the program found, which returns instead of ending the process:
// it runs, and the program still ends by the signal, the terminal given back.
TEST_F(TerminalPlatformTest, TerminateEndsTheProgramEvenWhenThePreviousHandlerReturns) {
  int ran[2];
  ASSERT_EQ(pipe(ran), 0);
  for (const int signal_number : {SIGTERM, SIGHUP}) {
    const pid_t child = StartChild([&] {
      // A lambda passed to signal cannot capture, so the descriptor reaches it through a static.
      // The handler only calls write, which is allowed inside a signal handler.
      static int report_fd;
      report_fd = ran[1];
      signal(signal_number, [](int) { (void)!write(report_fd, "r", 1); });
      TerminalPlatform& platform = Open();
      platform.Present(Frame('A'), {1, 1, false});
      raise(signal_number);
      platform.NextEvent(milliseconds(0));
    });
    const int status = WaitForChild(child);
    ASSERT_TRUE(WIFSIGNALED(status)) << strsignal(signal_number);
    EXPECT_EQ(WTERMSIG(status), signal_number);
    char report = 0;
    EXPECT_EQ(read(ran[0], &report, 1), 1) << "the previous handler ran";
    const std::string drawn = Drawn();
    EXPECT_EQ(drawn.substr(drawn.size() - std::strlen(kRestoreScreen)), kRestoreScreen);
    EXPECT_TRUE(SameSettings(TerminalSettings(), before_));
  }
  close(ran[0]);
  close(ran[1]);
}

// A terminal that stops reading (a hung ssh session) fills up, and a frame
// write waits on it: the program must still end on SIGTERM, within seconds.
TEST_F(TerminalPlatformTest, TerminateEndsTheProgramWhenTheTerminalHasStoppedReading) {
  const pid_t child = StartChild([this] {
    TerminalPlatform& platform = Open();
    // Alternates two characters because a repeated frame writes nothing and would never fill the
    // terminal.
    for (char ch = 'A';; ch = ch == 'A' ? 'B' : 'A') platform.Present(Frame(ch), {1, 1, false});
  });
  std::this_thread::sleep_for(milliseconds(300));  // long enough to fill the terminal
  const auto start = Clock::now();
  kill(child, SIGTERM);
  const int status = WaitForChild(child);
  // Well under the child's 10 second alarm, so a child stuck in its write cannot pass by being
  // ended by that. Only the settings are checked afterwards, as the restore bytes may find no room
  // in a full terminal.
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_TRUE(SameSettings(TerminalSettings(), before_));
}

}  // namespace
}  // namespace ostravander::platform
