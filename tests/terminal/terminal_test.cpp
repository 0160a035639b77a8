#include "terminal/terminal.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "loop/event_loop.h"
#include "loop/time_source.h"
#include "platform/glyphs.h"
#include "support/model_terminal.h"
#include "support/terminal_fixture.h"

namespace ostravander::terminal {

using platform::Attr;
using platform::Attribute;
using platform::InputEvent;
using platform::kScreenColumns;
using platform::kScreenRows;
using platform::PcColour;
namespace glyphs = platform::glyphs;
namespace keys = platform::keys;

namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;
using namespace testing;

class TerminalTest : public TerminalFixture {
 protected:
  // What the terminal holds for its next reader, taken without waiting.
  std::string Unread() {
    const termios settings = TerminalSettings();
    termios now = settings;
    now.c_lflag &= ~static_cast<tcflag_t>(ICANON);
    now.c_cc[VMIN] = 0;
    now.c_cc[VTIME] = 0;
    tcsetattr(terminal_, TCSANOW, &now);
    std::string bytes;
    char chunk[256];
    for (ssize_t got; (got = read(terminal_, chunk, sizeof chunk)) > 0;) bytes.append(chunk, got);
    tcsetattr(terminal_, TCSANOW, &settings);
    return bytes;
  }

  // The terminal's side of an orderly end: it reads what it is asked until
  // the status request, and after the delay sends the reports still in
  // flight and its answer. What it was asked ends up in asked.
  std::thread AnswerTheStatusRequest(milliseconds delay, std::string& asked) {
    return std::thread([this, delay, &asked] {
      const auto give_up = Clock::now() + std::chrono::seconds(5);
      while (!Contains(asked, "\x1b[5n") && Clock::now() < give_up) {
        pollfd readable{master_, POLLIN, 0};
        if (poll(&readable, 1, 50) <= 0) continue;
        char chunk[256];
        const ssize_t got = read(master_, chunk, sizeof chunk);
        if (got > 0) asked.append(chunk, static_cast<std::size_t>(got));
      }
      std::this_thread::sleep_for(delay);
      Type("\x1b[<0;10;10m\x1b[<65;10;10Mx\x1b[0n");
    });
  }

  // What an orderly end leaves: the terminal asked for its status once, when
  // nothing more of the mouse or of pastes could come after the answer, and
  // given back as the user had it.
  static ::testing::AssertionResult EndedInOrder(const ModelTerminal& terminal) {
    const std::vector<ModelTerminal::Request>& requests = terminal.Requests();
    if (requests.size() != 1 || requests[0].kind != 5) {
      return ::testing::AssertionFailure()
             << requests.size() << " requests for a report, not one for the status";
    }
    if (requests[0].reporting_input) {
      return ::testing::AssertionFailure()
             << "asked for its status with input reports on, which may follow the answer";
    }
    return terminal.AsTheUserHadIt();
  }

  // The frame cut short just after the sequence given, as an end may cut it;
  // the whole frame where it has no such sequence.
  static std::string CutAfter(const std::string& frame, const std::string& sequence) {
    const std::size_t at = frame.rfind(sequence);
    return at == std::string::npos ? frame : frame.substr(0, at + sequence.size());
  }
};

TEST_F(TerminalTest, RawInputWhileOpenAndTheSettingsRestoredExactly) {
  Terminal& platform = Open();
  const termios raw = TerminalSettings();
  EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  EXPECT_EQ(raw.c_iflag & (IXON | ICRNL), 0u);
  EXPECT_EQ(raw.c_oflag, before_.c_oflag);
  EXPECT_EQ(raw.c_cc[VMIN], 1);
  platform.RestoreTerminal();
  EXPECT_TRUE(SameSettings(TerminalSettings(), before_));
}

TEST_F(TerminalTest, ScreenGoesUpWithTheFirstFrameAndDownOnceOnRestore) {
  Terminal& platform = Open();
  EXPECT_EQ(Drawn(), "");

  platform.Present(Frame('A'), {1, 1, false});
  const std::string first = Drawn();
  ModelTerminal terminal(kScreenColumns, kScreenRows);
  ASSERT_TRUE(terminal.Feed(first));
  EXPECT_TRUE(ShowsTheProgramsScreen(terminal));
  EXPECT_TRUE(ShowsTheFrame(terminal, 'A'));
  EXPECT_TRUE(Contains(first, "\x1b[2J"));

  platform.Present(Frame('A'), {1, 1, false});
  EXPECT_EQ(Drawn(), "");

  platform.RestoreTerminal();
  ASSERT_TRUE(terminal.Feed(Drawn()));
  EXPECT_TRUE(EndedInOrder(terminal));
  platform.RestoreTerminal();
  platform.Present(Frame('B'), {1, 1, false});
  EXPECT_EQ(Drawn(), "");
}

// The Linux console has no alternate screen: the last frame would stay under
// the lines that follow. The clear comes once the alternate screen is left,
// so that it reaches whichever screen stays: on the model, which has one, the
// user's own.
TEST_F(TerminalTest, LinuxConsoleIsClearedOnRestore) {
  settings_.linux_console = true;
  ModelTerminal terminal(kScreenColumns, kScreenRows);
  ASSERT_TRUE(terminal.Feed("you$ ostravander"));
  Terminal& platform = Open();
  platform.Present(Frame('A'), {1, 1, false});
  ASSERT_TRUE(terminal.Feed(Drawn()));
  platform.RestoreTerminal();
  ASSERT_TRUE(terminal.Feed(Drawn()));
  EXPECT_TRUE(EndedInOrder(terminal));
  int written = 0;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int col = 1; col <= kScreenColumns; ++col) written += terminal.At(col, row).glyph != U' ';
  }
  EXPECT_EQ(written, 0) << "cells left written on the screen that stays";
  EXPECT_EQ(terminal.CursorCol(), 1);
  EXPECT_EQ(terminal.CursorRow(), 1);
}

// The text of a row of the terminal, its blanks at the end left out.
std::u32string RowText(const ModelTerminal& terminal, int row, int columns) {
  std::u32string text;
  for (int col = 1; col <= columns; ++col) text += terminal.At(col, row).glyph;
  return text.substr(0, text.find_last_not_of(U' ') + 1);
}

// The farewell after the restore on a terminal larger than the screen, its
// shell's prompt on the first row. Where the alternate screen is ignored (GNU
// screen's default), the last frame stays and the farewell scrolls in below
// it from the first column; where it is kept, the farewell follows the prompt.
TEST_F(TerminalTest, TheFarewellStartsOnALineOfItsOwnWhetherOrNotTheAlternateScreenIsKept) {
  constexpr int kColumns = 100;
  constexpr int kRows = 30;
  Resize(kColumns, kRows);
  settings_.console_fd = dup(terminal_);
  for (const bool ignored : {true, false}) {
    SCOPED_TRACE(ignored ? "alternate screen ignored" : "alternate screen kept");
    ModelTerminal terminal(kColumns, kRows, {.ignores_alternate_screen = ignored});
    ASSERT_TRUE(terminal.Feed("you$ ostravander\r\n"));
    Terminal& platform = Open();
    platform.Present(Frame('A'), {40, 12, true});
    platform.RestoreTerminal();
    platform.WriteConsoleLine("Hey");
    platform.WriteConsoleLine("Give");
    ASSERT_TRUE(terminal.Feed(Drawn()));
    EXPECT_TRUE(EndedInOrder(terminal));
    EXPECT_EQ(terminal.CursorCol(), 1);
    if (ignored) {
      // Two lines scrolled the frame, centred at row 3, up to the top.
      EXPECT_TRUE(ShowsTheFrame(terminal, 'A', (kColumns - kScreenColumns) / 2, 0));
      EXPECT_EQ(RowText(terminal, kRows - 2, kColumns), U"Hey");
      EXPECT_EQ(RowText(terminal, kRows - 1, kColumns), U"Give");
      EXPECT_EQ(terminal.CursorRow(), kRows);
    } else {
      EXPECT_EQ(RowText(terminal, 1, kColumns), U"you$ ostravander");
      EXPECT_EQ(RowText(terminal, 2, kColumns), U"Hey");
      EXPECT_EQ(RowText(terminal, 3, kColumns), U"Give");
      EXPECT_EQ(terminal.CursorRow(), 4);
    }
  }
}

// The normal set comes before the alternate screen is left: most terminals
// then put back the sets the user had, and the Linux console, which has no
// alternate screen, is left in the normal one. The restore is tried after a
// frame cut short in the line set, as an end may cut it.
TEST_F(TerminalTest, TheLineDrawingSetIsLeftBeforeTheScreenAndUnderTheTooSmallNotice) {
  settings_.encoding = TextEncoding::kSingleByte;
  settings_.line_drawing =
      LineDrawingSet::FromTerminfo("jjkkllmmnnqqttuuvvwwxx", "\x0e", "\x0f", "\x1b)0");
  Terminal& platform = Open();
  platform.Present(Frame(static_cast<char>(glyphs::kHorizontalLine)), {1, 1, false});
  const std::string frame = Drawn();
  EXPECT_TRUE(Contains(frame, "\x1b)0\x1b[?25l\x1b[H\x1b[97;44m\x0e" + std::string(80, 'q')));
  Resize(70, 20);
  platform.NextEvent(milliseconds(0));
  EXPECT_TRUE(Contains(Drawn(), "\x1b[0m\x0f\x1b[2J\x1b[H\x1b[?25lOstravander needs"));
  platform.RestoreTerminal();
  const std::string end = Drawn();
  ModelTerminal terminal(kScreenColumns, kScreenRows);
  ASSERT_TRUE(terminal.Feed(CutAfter(frame, "\x0e")));
  ASSERT_TRUE(terminal.InLineSet());
  ASSERT_TRUE(terminal.Feed(end));
  EXPECT_TRUE(EndedInOrder(terminal));
  EXPECT_LT(end.find('\x0f'), end.find("1049")) << "the alternate screen left in the line set";
}

// A frame cut short by an end (a signal, a terminal that stopped reading)
// may leave the terminal in the insert mode its last cell is drawn in; the
// shell's prompt would then push its line along. The restore ends it where
// the renderer may use it.
TEST_F(TerminalTest, TheRestoreEndsTheInsertModeOfTheLastCell) {
  const struct {
    const char* insert_character;
    bool wraps_at_once;
    bool insert_mode_used;
  } cases[] = {
      {"", true, true},
      {"\x1b[1@", true, false},  // the corner is drawn by an inserted character
      {"", false, false},         // the corner is written as any other cell
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.insert_character) + (c.wraps_at_once ? " wraps at once" : ""));
    settings_.capabilities.wraps_at_once = c.wraps_at_once;
    settings_.capabilities.insert_character = c.insert_character;
    settings_.capabilities.enter_insert = "\x1b[4h";
    settings_.capabilities.exit_insert = "\x1b[4l";
    Terminal& platform = Open();
    platform.Present(Frame('A'), {1, 1, false});
    const std::string frame = Drawn();
    platform.RestoreTerminal();
    const std::string end = Drawn();
    ModelTerminal terminal(kScreenColumns, kScreenRows, {.wraps_at_once = c.wraps_at_once});
    ASSERT_TRUE(terminal.Feed(CutAfter(frame, "\x1b[4h")));
    EXPECT_EQ(terminal.InsertMode(), c.insert_mode_used);
    ASSERT_TRUE(terminal.Feed(end));
    EXPECT_TRUE(EndedInOrder(terminal));
    EXPECT_EQ(Contains(end, "\x1b[4l"), c.insert_mode_used)
        << "insert mode ended where the renderer may use it, and only there";
  }
}

// What is made of lines (the product's banner) reads only where every line
// and corner can be drawn.
TEST_F(TerminalTest, ShowsLineDrawingInUtf8OrWithASetOfEveryLine) {
  EXPECT_TRUE(Open().ShowsLineDrawing());
  settings_.encoding = TextEncoding::kSingleByte;
  EXPECT_FALSE(Open().ShowsLineDrawing());
  settings_.line_drawing = LineDrawingSet::FromTerminfo("qqxx", "\x0e", "\x0f", "");
  EXPECT_FALSE(Open().ShowsLineDrawing());
  settings_.line_drawing =
      LineDrawingSet::FromTerminfo("jjkkllmmnnqqttuuvvwwxx", "\x0e", "\x0f", "");
  EXPECT_TRUE(Open().ShowsLineDrawing());
}

TEST_F(TerminalTest, KeysArriveDecodedAndALoneEscAfterItsTimeout) {
  Terminal& platform = Open();
  Type("a\x1b[A");
  EXPECT_EQ(platform.NextEvent(milliseconds(1000)), InputEvent::Key('a'));
  EXPECT_EQ(platform.NextEvent(milliseconds(1000)), InputEvent::Key(keys::kUp));

  Type("\x1b");
  const auto start = Clock::now();
  EXPECT_EQ(platform.NextEvent(milliseconds(1000)), InputEvent::Key(keys::kEsc));
  const auto waited = Clock::now() - start;
  EXPECT_GE(waited, milliseconds(20));
  EXPECT_LT(waited, milliseconds(500));
}

// Where the terminal sends Ctrl+F5 as F5, F5 arrives as Ctrl+F5, which
// starts a window's move; elsewhere it stays F5, and the other keys stay
// themselves either way.
TEST_F(TerminalTest, F5ArrivesAsCtrlF5OnlyWhereTheTerminalSendsOneForTheOther) {
  for (const bool f5_as_ctrl_f5 : {true, false}) {
    SCOPED_TRACE(f5_as_ctrl_f5 ? "F5 as Ctrl+F5" : "F5 as itself");
    settings_.f5_as_ctrl_f5 = f5_as_ctrl_f5;
    Terminal& platform = Open();
    Type("\x1b[[E\x1b[15~\x1b[15;5~\x1b[[D\x1b[A");
    const keys::KeyCode f5 = f5_as_ctrl_f5 ? keys::kCtrlF5 : keys::kF5;
    for (const keys::KeyCode key : {f5, f5, keys::kCtrlF5, keys::kF4, keys::kUp}) {
      EXPECT_EQ(platform.NextEvent(milliseconds(500)), InputEvent::Key(key));
    }
  }
}

TEST_F(TerminalTest, ABracketedPasteArrivesAsOnePasteAndTheKeysAfterItAsKeys) {
  Terminal& platform = Open();
  Type("\x1b[200~12\r\x1b");
  Type("34\x1b[201~\r");
  EXPECT_EQ(platform.NextEvent(milliseconds(1000)), InputEvent::Paste("12\r\x1b" "34"));
  EXPECT_EQ(platform.NextEvent(milliseconds(1000)), InputEvent::Key(keys::kEnter));
}

// Reports and keys still coming in when the program ends go with it, not to
// the shell; a terminal that never answers holds the end no longer than
// the bound.
TEST_F(TerminalTest, AnOrderlyEndDropsTheInputInFlightWithinItsBound) {
  settings_.input_in_flight_limit = Terminal::kInputInFlightLimit;
  Terminal& platform = Open();
  platform.Present(Frame('A'), {1, 1, false});
  ModelTerminal terminal(kScreenColumns, kScreenRows);
  ASSERT_TRUE(terminal.Feed(Drawn()));
  Type("\x1b[<65;10;10M\x1b[<32;11;10Mq");
  const auto start = Clock::now();
  platform.RestoreTerminal();
  const auto waited = Clock::now() - start;
  EXPECT_GE(waited, Terminal::kInputInFlightLimit);
  EXPECT_LT(waited, Terminal::kInputInFlightLimit + milliseconds(1000));
  ASSERT_TRUE(terminal.Feed(Drawn()));
  EXPECT_TRUE(EndedInOrder(terminal));
  EXPECT_EQ(Unread(), "");
  EXPECT_TRUE(SameSettings(TerminalSettings(), before_));
}

// The terminal's answer comes after all it sent before the reports went
// off: the end waits for it, and not a moment longer.
TEST_F(TerminalTest, AnOrderlyEndWaitsForTheTerminalsAnswerAndDropsWhatCameBeforeIt) {
  settings_.input_in_flight_limit = milliseconds(5000);
  Terminal& platform = Open();
  platform.Present(Frame('A'), {1, 1, false});
  ModelTerminal terminal(kScreenColumns, kScreenRows);
  ASSERT_TRUE(terminal.Feed(Drawn()));
  std::string asked;
  std::thread terminal_side = AnswerTheStatusRequest(milliseconds(100), asked);
  const auto start = Clock::now();
  platform.RestoreTerminal();
  const auto waited = Clock::now() - start;
  terminal_side.join();
  EXPECT_LT(waited, milliseconds(2500)) << "the answer did not end the wait";
  ASSERT_TRUE(terminal.Feed(asked));
  EXPECT_TRUE(terminal.OnAlternateScreen()) << "given back before the answer came";
  ASSERT_TRUE(terminal.Feed(Drawn()));
  EXPECT_TRUE(EndedInOrder(terminal));
  EXPECT_EQ(Unread(), "");
}

// Over a link slower than a tenth of a second each way (ssh to another
// continent), the answer comes late but well inside the bound: it and the
// reports before it go with the program, not to the shell's prompt.
TEST_F(TerminalTest, AnAnswerOverASlowLinkIsStillAwaited) {
  settings_.input_in_flight_limit = Terminal::kInputInFlightLimit;
  Terminal& platform = Open();
  platform.Present(Frame('A'), {1, 1, false});
  ModelTerminal terminal(kScreenColumns, kScreenRows);
  ASSERT_TRUE(terminal.Feed(Drawn()));
  std::string asked;
  std::thread terminal_side = AnswerTheStatusRequest(milliseconds(300), asked);
  platform.RestoreTerminal();
  terminal_side.join();
  ASSERT_TRUE(terminal.Feed(asked + Drawn()));
  EXPECT_TRUE(EndedInOrder(terminal));
  EXPECT_EQ(Unread(), "");
}

// Before any screen, nothing was asked of the terminal: what it has is
// flushed, and nothing is written.
TEST_F(TerminalTest, AnEndBeforeTheScreenFlushesWithoutAsking) {
  Terminal& platform = Open();
  Type("typed ahead");
  const auto start = Clock::now();
  platform.RestoreTerminal();
  EXPECT_LT(Clock::now() - start, Terminal::kInputInFlightLimit);
  EXPECT_EQ(Drawn(), "");
  EXPECT_EQ(Unread(), "");
}

TEST_F(TerminalTest, NextEventWaitsForItsTimeoutWhenNothingComes) {
  Terminal& platform = Open();
  const auto start = Clock::now();
  EXPECT_EQ(platform.NextEvent(milliseconds(60)), std::nullopt);
  const auto waited = Clock::now() - start;
  EXPECT_GE(waited, milliseconds(60));
  EXPECT_LT(waited, milliseconds(500));
  EXPECT_EQ(platform.NextEvent(milliseconds(0)), std::nullopt);
}

// The machine's time and wait, counting the waits.
class CountedWaits final : public loop::TimeSource {
 public:
  Clock::time_point Now() const override { return loop::RealTime().Now(); }
  int Poll(pollfd* fds, nfds_t count, const timespec* timeout, const sigset_t* mask) override {
    ++waits;
    return loop::RealTime().Poll(fds, count, timeout, mask);
  }
  int waits = 0;
};

// A lone Esc whose time has run out while the program lets time pass (a
// pause, a wait on the clock request) does not keep the wait awake: the
// loop sleeps out the time, and the Esc comes at the next key wait.
TEST_F(TerminalTest, ALoneEscDueDuringAWaitKeepsNoRoundAwake) {
  CountedWaits counted;
  loop::EventLoop loop(counted);
  std::string error;
  auto platform = Terminal::OpenOn(dup(terminal_), settings_, loop, error);
  ASSERT_TRUE(platform) << error;
  platform->Present(Frame('A'), {1, 1, false});
  Type("\x1b");
  EXPECT_FALSE(platform->WaitUntil({}, milliseconds(300)));
  EXPECT_LT(counted.waits, 20) << "the wait spun on the Esc's deadline";
  EXPECT_EQ(platform->NextEvent(milliseconds(0)), InputEvent::Key(keys::kEsc));
}

TEST_F(TerminalTest, InputReadyTellsWithoutWaiting) {
  Terminal& platform = Open();
  EXPECT_FALSE(platform.InputReady());
  Type("x");
  pollfd arrived{terminal_, POLLIN, 0};
  ASSERT_EQ(poll(&arrived, 1, 1000), 1);
  EXPECT_TRUE(platform.InputReady());
  EXPECT_EQ(platform.NextEvent(milliseconds(0)), InputEvent::Key('x'));
  EXPECT_FALSE(platform.InputReady());
}

TEST_F(TerminalTest, DrainThrowsAwayTypeAheadWholeSequencesIncludedButKeepsABreak) {
  Terminal& platform = Open();
  auto start = Clock::now();
  platform.DrainInput();
  EXPECT_LT(Clock::now() - start, InputDecoder::kDefaultEscTimeout) << "nothing typed: back at once";

  // More than one read's worth, so that F5 may come in two pieces.
  Type(std::string(4094, 'a') + "\x1b[A\x1b[15~");
  pollfd arrived{terminal_, POLLIN, 0};
  ASSERT_EQ(poll(&arrived, 1, 1000), 1);
  platform.DrainInput();
  EXPECT_EQ(platform.NextEvent(milliseconds(60)), std::nullopt) << "no piece of F5 is left";

  // A sequence begun and never finished is waited for, then thrown away: what
  // comes after it is keys of its own.
  Type("\x1b[1");
  ASSERT_EQ(poll(&arrived, 1, 1000), 1);
  start = Clock::now();
  platform.DrainInput();
  EXPECT_GE(Clock::now() - start, InputDecoder::kDefaultEscTimeout);
  Type("5~");
  EXPECT_EQ(platform.NextEvent(milliseconds(1000)), InputEvent::Key('5'));
  EXPECT_EQ(platform.NextEvent(milliseconds(1000)), InputEvent::Key('~'));

  raise(SIGINT);
  Type("x");
  ASSERT_EQ(poll(&arrived, 1, 1000), 1);
  platform.DrainInput();
  EXPECT_EQ(platform.NextEvent(milliseconds(100)), InputEvent::Break());
  EXPECT_EQ(platform.NextEvent(milliseconds(30)), std::nullopt);
}

TEST_F(TerminalTest, MouseReportsAreMappedToTheCentredScreen) {
  winsize size{};
  size.ws_row = 30;
  size.ws_col = 100;
  ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &size), 0);
  Terminal& platform = Open();
  Type("\x1b[<0;5;5M\x1b[<0;5;5m\x1b[<0;11;3M\x1b[<0;12;3m");
  EXPECT_EQ(platform.NextEvent(milliseconds(1000)), InputEvent::Press(1, 1));
  EXPECT_EQ(platform.NextEvent(milliseconds(1000)), InputEvent::Release(2, 1));
  EXPECT_EQ(platform.NextEvent(milliseconds(30)), std::nullopt);
}

// A report of the mouse as a terminal sends it in the modes it was left in:
// the SGR form where 1006 is on, else the normal encoding, a byte for the
// buttons and one for each of the column and the row, each 32 more, the
// release with no button (3).
enum class MouseAct { kPress, kDrag, kRelease };
std::string ReportOf(const ModelTerminal& terminal, MouseAct act, int col, int row) {
  if (!terminal.Mode(ModelTerminal::kMouseButtons)) return "";
  const int buttons = act == MouseAct::kDrag ? 32 : 0;
  if (terminal.Mode(ModelTerminal::kMouseSgrForm)) {
    return "\x1b[<" + std::to_string(buttons) + ";" + std::to_string(col) + ";" +
           std::to_string(row) + (act == MouseAct::kRelease ? "m" : "M");
  }
  const int normal_buttons = act == MouseAct::kRelease ? 3 : buttons;
  return std::string("\x1b[M") + static_cast<char>(32 + normal_buttons) +
         static_cast<char>(32 + col) + static_cast<char>(32 + row);
}

class MouseEncodingTest : public TerminalTest,
                          public ::testing::WithParamInterface<MouseEncoding> {};

// The modes asked for are those of the encoding, the clicks a terminal sends
// in them reach the centred screen, and the restore leaves none on.
TEST_P(MouseEncodingTest, ReportsComeInTheEncodingAskedForAndItsModesGoOffAtTheEnd) {
  const bool sgr = GetParam() == MouseEncoding::kSgr;
  settings_.mouse_encoding = GetParam();
  Resize(100, 30);
  Terminal& platform = Open();
  platform.Present(Frame('A'), {1, 1, false});
  ModelTerminal terminal(100, 30);
  ASSERT_TRUE(terminal.Feed(Drawn()));
  EXPECT_TRUE(terminal.Mode(ModelTerminal::kMouseButtons));
  EXPECT_TRUE(terminal.Mode(ModelTerminal::kMouseDrags));
  EXPECT_EQ(terminal.Mode(ModelTerminal::kMouseSgrForm), sgr);

  Type(ReportOf(terminal, MouseAct::kPress, 11, 3) + ReportOf(terminal, MouseAct::kDrag, 90, 27) +
       ReportOf(terminal, MouseAct::kRelease, 90, 27));
  EXPECT_EQ(platform.NextEvent(milliseconds(1000)), InputEvent::Press(1, 1));
  EXPECT_EQ(platform.NextEvent(milliseconds(1000)), InputEvent::Motion(80, 25));
  EXPECT_EQ(platform.NextEvent(milliseconds(1000)), InputEvent::Release(80, 25));
  EXPECT_EQ(platform.NextEvent(milliseconds(30)), std::nullopt);

  platform.RestoreTerminal();
  ASSERT_TRUE(terminal.Feed(Drawn()));
  EXPECT_TRUE(EndedInOrder(terminal));
}

INSTANTIATE_TEST_SUITE_P(BothEncodings, MouseEncodingTest,
                         ::testing::Values(MouseEncoding::kSgr, MouseEncoding::kNormal),
                         [](const ::testing::TestParamInfo<MouseEncoding>& info) {
                           return info.param == MouseEncoding::kSgr ? "Sgr" : "Normal";
                         });

TEST_F(TerminalTest, ResizeRedrawsAtOnceOrAsksForAtLeast80x25) {
  Terminal& platform = Open();
  platform.Present(Frame('A'), {1, 1, false});
  Drawn();

  Resize(70, 20);
  EXPECT_EQ(platform.NextEvent(milliseconds(0)), std::nullopt);
  EXPECT_TRUE(Contains(Drawn(), "at least 80x25; this one is 70x20."));
  platform.Present(Frame('B'), {1, 1, false});
  EXPECT_EQ(Drawn(), "");

  Resize(100, 30);
  EXPECT_EQ(platform.NextEvent(milliseconds(0)), std::nullopt);
  const std::string redrawn = Drawn();
  EXPECT_TRUE(Contains(redrawn, "\x1b[2J"));
  EXPECT_TRUE(Contains(redrawn, "\x1b[3;11H"));  // row 1 of the screen, centred
  EXPECT_TRUE(Contains(redrawn, std::string(80, 'B')));
}

// Each full redraw clears the terminal to its own colours first; the frame
// then comes back whole in its own, from its first cell on, though the last
// colours sent were those of that cell.
TEST_F(TerminalTest, EveryFullRedrawDrawsTheFrameInItsOwnColours) {
  struct Redraw {
    const char* kind;
    bool continued;  // else resized to the size given
    int columns;
    int rows;
  };
  const Redraw redraws[] = {
      {"resized larger", false, 100, 30},
      {"resized to the size it had", false, 80, 25},
      {"continued after a stop", true, 80, 25},
  };
  for (const Redraw& redraw : redraws) {
    SCOPED_TRACE(redraw.kind);
    Resize(80, 25);
    Terminal& platform = Open();
    platform.Present(Frame('A'), {1, 1, false});
    platform.NextEvent(milliseconds(0));
    Drawn();
    if (redraw.continued) {
      raise(SIGCONT);
    } else {
      Resize(redraw.columns, redraw.rows);
    }
    platform.NextEvent(milliseconds(0));
    ModelTerminal terminal(redraw.columns, redraw.rows);
    ASSERT_TRUE(terminal.Feed(Drawn()));
    EXPECT_TRUE(ShowsTheFrame(terminal, 'A', (redraw.columns - kScreenColumns) / 2,
                              (redraw.rows - kScreenRows) / 2));
  }
}

// A terminal that wraps at once would scroll at a glyph in its bottom-right
// cell. That cell is the screen's only where the screen fills the terminal;
// there it is drawn by insertion, elsewhere as any other cell.
TEST_F(TerminalTest, ATerminalThatWrapsAtOnceIsNeverScrolledByTheScreensLastCell) {
  settings_.capabilities.wraps_at_once = true;
  settings_.capabilities.insert_character = "\x1b[1@";
  settings_.capabilities.carriage_return = settings_.capabilities.line_feed = true;
  const struct {
    int columns, rows;
  } sizes[] = {{80, 25}, {81, 26}, {80, 26}, {81, 25}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
    // The restore of the last size's terminal is for that size.
    platform_.reset();
    Drawn();
    Resize(size.columns, size.rows);
    Terminal& platform = Open();
    platform.Present(Frame('A'), {1, 1, false});
    platform.NextEvent(milliseconds(0));
    const std::string bytes = Drawn();
    ModelTerminal terminal(size.columns, size.rows, {.wraps_at_once = true});
    ASSERT_TRUE(terminal.Feed(bytes));
    const int col_offset = (size.columns - kScreenColumns) / 2;
    const int row_offset = (size.rows - kScreenRows) / 2;
    EXPECT_EQ(terminal.At(kScreenColumns + col_offset, kScreenRows + row_offset).glyph, U'A');
    EXPECT_EQ(bytes.find("\x1b[1@") != std::string::npos,
              size.columns == kScreenColumns && size.rows == kScreenRows);
  }
}

// The screen cannot be seen under the notice: a key or a click would act on
// it blind. Ctrl+C and Ctrl-Break still reach the program.
// A press held when the notice comes up ends there: its release is thrown
// away with the rest, so the program is told it was lost.
TEST_F(TerminalTest, APressHeldWhenTheNoticeComesUpEndsAsLost) {
  Terminal& platform = Open();
  platform.Present(Frame('A'), {1, 1, false});
  Type("\x1b[<0;5;5M\x1b[<32;6;5M");
  EXPECT_EQ(platform.NextEvent(milliseconds(1000)), InputEvent::Press(5, 5));
  EXPECT_EQ(platform.NextEvent(milliseconds(1000)), InputEvent::Motion(6, 5));
  Resize(70, 20);
  Type("\x1b[<0;6;5m");
  EXPECT_EQ(platform.NextEvent(milliseconds(1000)), InputEvent::MouseLost());
  EXPECT_EQ(platform.NextEvent(milliseconds(60)), std::nullopt);
  Resize(80, 25);
  Type("\x1b[B");
  EXPECT_EQ(platform.NextEvent(milliseconds(1000)), InputEvent::Key(keys::kDown));
}

// Continued after a stop: the release of a press held before went to
// whoever had the terminal meanwhile, so the press ends as lost.
TEST_F(TerminalTest, APressHeldAcrossAStopEndsAsLost) {
  Terminal& platform = Open();
  platform.Present(Frame('A'), {1, 1, false});
  Type("\x1b[<0;5;5M");
  EXPECT_EQ(platform.NextEvent(milliseconds(1000)), InputEvent::Press(5, 5));
  raise(SIGCONT);
  EXPECT_EQ(platform.NextEvent(milliseconds(1000)), InputEvent::MouseLost());
  Type("\x1b[B");
  EXPECT_EQ(platform.NextEvent(milliseconds(1000)), InputEvent::Key(keys::kDown));
}

// Continued after a stop into a terminal that shrank meanwhile: the notice
// comes up as the terminal is taken back, and the press still ends as lost.
TEST_F(TerminalTest, APressHeldAcrossAStopIntoATooSmallTerminalEndsAsLost) {
  Terminal& platform = Open();
  platform.Present(Frame('A'), {1, 1, false});
  Type("\x1b[<0;5;5M");
  EXPECT_EQ(platform.NextEvent(milliseconds(1000)), InputEvent::Press(5, 5));
  Resize(70, 20);
  raise(SIGCONT);
  EXPECT_EQ(platform.NextEvent(milliseconds(1000)), InputEvent::MouseLost());
  Resize(80, 25);
  Type("\x1b[<0;5;5m\x1b[B");
  EXPECT_EQ(platform.NextEvent(milliseconds(1000)), InputEvent::Key(keys::kDown));
}

// At 60 columns the notice takes two rows, the size it names on the second.
TEST_F(TerminalTest, TheTooSmallNoticeWrapsToTheTerminalsWidth) {
  Terminal& platform = Open();
  platform.Present(Frame('A'), {1, 1, false});
  Drawn();
  Resize(60, 20);
  platform.NextEvent(milliseconds(0));
  EXPECT_EQ(Drawn(),
            "\x1b[0m\x1b[2J\x1b[H\x1b[?25lOstravander needs a terminal of at least 80x25; this one "
            "is\x1b[2H60x20.");
}

// At 24x3 the notice fills every row to its last column. A terminal that
// wraps at once would scroll at its bottom-right cell and lose the first
// line: there the last glyph goes in by an insert, or is left out where the
// terminal cannot insert. At one column there is no cell beside the corner
// to write it in: the bottom row stays blank, whatever the terminal has to
// insert with.
TEST_F(TerminalTest, TheTooSmallNoticeNeverScrollsATerminalThatWrapsAtOnce) {
  struct Inserting {
    const char* insert_character;
    const char* enter_insert;
  };
  const Inserting by_character{"\x1b[@", ""};
  const Inserting in_insert_mode{"", "\x1b[4h"};
  const Inserting not_at_all{"", ""};
  const struct {
    const char* what;
    Inserting inserting;
    int columns, rows;
    std::vector<std::string> shown;
  } cases[] = {
      {"inserts a character", by_character, 24, 3,
       {"Ostravander needs a     ", "terminal of at least    ", "80x25; this one is 24x3."}},
      {"insert mode", in_insert_mode, 24, 3,
       {"Ostravander needs a     ", "terminal of at least    ", "80x25; this one is 24x3."}},
      {"nothing to insert with", not_at_all, 24, 3,
       {"Ostravander needs a     ", "terminal of at least    ", "80x25; this one is 24x3 "}},
      {"one column, inserts a character", by_character, 1, 3, {"O", "s", " "}},
      {"one column, insert mode", in_insert_mode, 1, 3, {"O", "s", " "}},
      {"one column, nothing to insert with", not_at_all, 1, 3, {"O", "s", " "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    settings_.capabilities = {};
    settings_.capabilities.wraps_at_once = true;
    settings_.capabilities.insert_character = c.inserting.insert_character;
    settings_.capabilities.enter_insert = c.inserting.enter_insert;
    settings_.capabilities.exit_insert = *c.inserting.enter_insert ? "\x1b[4l" : "";
    Resize(kScreenColumns, kScreenRows);
    Terminal& platform = Open();
    platform.Present(Frame('A'), {1, 1, false});
    platform.NextEvent(milliseconds(0));
    Drawn();
    Resize(c.columns, c.rows);
    platform.NextEvent(milliseconds(0));
    ModelTerminal terminal(c.columns, c.rows, {.wraps_at_once = true});
    ASSERT_TRUE(terminal.Feed(Drawn()));
    for (int row = 1; row <= c.rows; ++row) {
      std::string text;
      for (int col = 1; col <= c.columns; ++col) {
        text += static_cast<char>(terminal.At(col, row).glyph);
      }
      EXPECT_EQ(text, c.shown[static_cast<std::size_t>(row - 1)]) << "row " << row;
    }
  }
}

TEST_F(TerminalTest, UnderTheTooSmallNoticeOnlyCtrlCAndCtrlBreakGetThroughAsBreaks) {
  Terminal& platform = Open();
  platform.Present(Frame('A'), {1, 1, false});
  Type("q");  // typed before the terminal shrank, not yet taken
  pollfd arrived{terminal_, POLLIN, 0};
  ASSERT_EQ(poll(&arrived, 1, 1000), 1);
  ASSERT_TRUE(platform.InputReady());
  Resize(70, 20);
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

// The terminal went away (its emulator closed, the connection dropped): the
// program is told as if interrupted, once, and then waits no more on it.
TEST_F(TerminalTest, ATerminalThatHangsUpIsABreak) {
  Terminal& platform = Open();
  platform.Present(Frame('A'), {1, 1, false});
  Drawn();
  close(master_);
  master_ = -1;
  EXPECT_EQ(platform.NextEvent(milliseconds(1000)), InputEvent::Break());
  const auto start = Clock::now();
  EXPECT_EQ(platform.NextEvent(milliseconds(60)), std::nullopt);
  EXPECT_GE(Clock::now() - start, milliseconds(60)) << "a hung-up terminal woke the wait";
  platform.RestoreTerminal();
}

// The farewell's lines: on a terminal in yellow and in light grey on the
// PC's black, in every depth, the colours on the text alone and reset before
// each line end, so the prompt comes in the terminal's own; plain text where
// standard output is not the terminal.
TEST_F(TerminalTest, ConsoleLinesAreColouredOnlyOnATerminal) {
  const Attr yellow = Attribute(PcColour::kYellow, PcColour::kBlack);
  const Attr grey = Attribute(PcColour::kLightGrey, PcColour::kBlack);
  Terminal& platform = Open();
  platform.WriteConsoleLine("Loading...");
  platform.WriteConsoleLine("Hey", yellow);
  platform.WriteConsoleLine("Give", grey);
  EXPECT_EQ(ReadAvailable(console_read_), "Loading...\nHey\nGive\n");

  const struct {
    ColourDepth depth;
    std::string lines;
  } cases[] = {
      {ColourDepth::kTrueColour,
       "\x1b[38;2;255;255;85;48;2;0;0;0mHey\x1b[0m\r\n"
       "\x1b[38;2;170;170;170;48;2;0;0;0mGive\x1b[0m\r\nplain\r\n"},
      {ColourDepth::k256,
       "\x1b[38;5;227;48;5;16mHey\x1b[0m\r\n\x1b[38;5;248;48;5;16mGive\x1b[0m\r\nplain\r\n"},
      {ColourDepth::k88,
       "\x1b[38;5;77;48;5;16mHey\x1b[0m\r\n\x1b[38;5;84;48;5;16mGive\x1b[0m\r\nplain\r\n"},
      {ColourDepth::k16, "\x1b[93;40mHey\x1b[0m\r\n\x1b[37;40mGive\x1b[0m\r\nplain\r\n"},
      {ColourDepth::k8, "\x1b[1;33;40mHey\x1b[0m\r\n\x1b[37;40mGive\x1b[0m\r\nplain\r\n"},
      // No colours: the terminal's own reads on it; yellow stands out in bold.
      {ColourDepth::kMonochrome, "\x1b[1mHey\x1b[0m\r\nGive\r\nplain\r\n"},
  };
  settings_.console_fd = dup(terminal_);
  for (const auto& c : cases) {
    settings_.colour_depth = c.depth;
    Terminal& on_terminal = Open();
    on_terminal.WriteConsoleLine("Hey", yellow);
    on_terminal.WriteConsoleLine("Give", grey);
    on_terminal.WriteConsoleLine("plain");
    EXPECT_EQ(Drawn(), c.lines) << "depth " << static_cast<int>(c.depth);
  }
}

TEST_F(TerminalTest, ToneRingsTheBellAndTunesTheLinuxConsoleFirst) {
  ModelTerminal terminal(kScreenColumns, kScreenRows);
  Open().Tone(2000, 100);
  ASSERT_TRUE(terminal.Feed(Drawn()));
  settings_.linux_console = true;
  Open().Tone(2000, 100);
  ASSERT_TRUE(terminal.Feed(Drawn()));
  const std::vector<ModelTerminal::Bell> rung = {{}, {2000, 100}};
  EXPECT_EQ(terminal.Bells(), rung);
  EXPECT_TRUE(terminal.AsTheUserHadIt()) << "the console's own bell is given back";
}

TEST_F(TerminalTest, OpeningFailsWithAReason) {
  int not_a_terminal[2];
  ASSERT_EQ(pipe(not_a_terminal), 0);
  std::string error;
  EXPECT_EQ(Terminal::OpenOn(not_a_terminal[0], settings_, loop_, error), nullptr);
  EXPECT_FALSE(error.empty());
  close(not_a_terminal[1]);

  Open();
  error.clear();
  EXPECT_EQ(Terminal::OpenOn(dup(terminal_), settings_, loop_, error), nullptr);
  EXPECT_EQ(error, "the terminal is in use by this program already");
}

// A terminal that could not be opened was never the program's: what was
// typed meanwhile is the shell's, or the other reader's, and stays there.
TEST_F(TerminalTest, AnOpeningThatFailsLeavesWhatWasTypedToItsReader) {
  for (const bool already_in_use : {false, true}) {
    SCOPED_TRACE(already_in_use ? "in use already" : "a restore too long to keep");
    Terminal::Settings settings = settings_;
    if (already_in_use) {
      Open();
    } else {
      settings.encoding = TextEncoding::kSingleByte;
      settings.line_drawing = LineDrawingSet::FromTerminfo("qqxx", "\x0e", std::string(200, 'x'), "");
    }
    Type("ls\n");
    std::string error;
    EXPECT_EQ(Terminal::OpenOn(dup(terminal_), settings, loop_, error), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Unread(), "ls\n");
    platform_.reset();
  }
}

TEST(TerminalEndTest, WithoutAControllingTerminalOpenSaysSo) {
  // Not through StartChild: a process group leader cannot start a session, and
  // would keep the controlling terminal of whoever runs the tests.
  const pid_t child = fork();
  if (child == 0) {
    alarm(10);
    if (setsid() < 0) _exit(2);
    std::string error;
    loop::EventLoop loop;
    const bool refused = Terminal::Open(loop, error) == nullptr;
    _exit(refused && error.find("/dev/tty") != std::string::npos ? 0 : 1);
  }
  const int status = WaitForChild(child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace ostravander::terminal
