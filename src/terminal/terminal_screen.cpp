#include "terminal/terminal_screen.h"

#include <sys/ioctl.h>

#include <cstddef>
#include <utility>
#include <vector>

#include "terminal/control_sequence.h"
#include "terminal/terminal_signals.h"
#include "terminal/too_small_notice.h"

namespace ostravander::terminal {

using platform::kScreenColumns;
using platform::kScreenRows;

namespace {

// The alternate screen, then mouse reports of presses, releases and drags,
// then pastes bracketed, so that a line end pasted is not an Enter.
constexpr std::string_view kAlternateScreen = "\x1b[?1049h";
constexpr std::string_view kMouseReports = "\x1b[?1000h\x1b[?1002h";
constexpr std::string_view kSgrMouseForm = "\x1b[?1006h";
constexpr std::string_view kBracketedPaste = "\x1b[?2004h";
// After the input modes, colours reset and the cursor shown; then, once the
// normal character set is selected, the alternate screen left, which on
// most terminals also puts back the character sets the user had.
constexpr std::string_view kResetLook = "\x1b[0m\x1b[?25h";
constexpr std::string_view kLeaveScreen = "\x1b[?1049l";
// The Linux console has no alternate screen: the last frame would stay under
// the lines that follow.
constexpr std::string_view kClearConsole = "\x1b[H\x1b[2J";

}  // namespace

TerminalScreen::TerminalScreen(int tty_fd, ScreenRenderer renderer,
                               RendererCapabilities notice_capabilities, bool linux_console,
                               MouseEncoding mouse_encoding)
    : tty_fd_(tty_fd),
      renderer_(std::move(renderer)),
      repeat_probe_(renderer_.repeats()),
      notice_capabilities_(std::move(notice_capabilities)),
      linux_console_(linux_console),
      mouse_encoding_(mouse_encoding) {
  renderer_.SetRepeats({});
}

std::string TerminalScreen::ShowBytes() const {
  std::string bytes(kAlternateScreen);
  bytes += kMouseReports;
  if (mouse_encoding_ == MouseEncoding::kSgr) bytes += kSgrMouseForm;
  bytes += kBracketedPaste;
  return bytes;
}

void TerminalScreen::Keep(const platform::ScreenCells& cells, const platform::TextCursor& cursor) {
  frame_ = cells;
  frame_cursor_ = cursor;
  has_frame_ = true;
  frame_due_ = true;
}

void TerminalScreen::Draw(OutputQueue& output) {
  frame_due_ = false;
  if (too_small_ && notice_up_) return;
  // What did not reach a terminal that stopped taking bytes is drawn again
  // in full.
  if (output.TakeDiscarded()) renderer_.Invalidate();
  // The signals are held back from the moment the restore is due until the
  // screen's bytes are out: a restore between the two would be undone by
  // them.
  output.Hold();
  std::string bytes;
  if (!up_) {
    up_ = true;
    signals::SetScreenShown(true);
    bytes = ShowBytes();
    renderer_.Invalidate();
  }
  // On the screen just shown, before the clear that its first frame begins
  // with, which erases it.
  if (repeat_probe_.Due()) {
    bytes += repeat_probe_.Ask(renderer_.LoneGlyph('x'), renderer_.LoneGlyphBeyondAscii());
  }
  bytes += too_small_ ? NoticeBytes() : renderer_.Render(frame_, frame_cursor_);
  output.Append(bytes);
}

// Whatever the notice does to the terminal, the next frame is drawn in full.
std::string TerminalScreen::NoticeBytes() {
  notice_up_ = true;
  std::string bytes =
      std::string(kResetColours) + renderer_.LeaveLineSet() + "\x1b[2J\x1b[H\x1b[?25l";
  const std::vector<std::string> lines = TooSmallNotice(columns_, rows_);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) AppendCursorPosition(bytes, static_cast<int>(i) + 1, 1);
    const bool bottom_row = i + 1 == static_cast<std::size_t>(rows_);
    bytes += bottom_row ? BottomRowText(lines[i], columns_, notice_capabilities_) : lines[i];
  }
  renderer_.Invalidate();
  return bytes;
}

void TerminalScreen::Hear(const std::vector<InputDecoder::CursorPosition>& reports,
                          bool output_taken, RepeatProbe::Clock::time_point now) {
  if (output_taken) repeat_probe_.Sent(now);
  repeat_probe_.Take(reports);
  if (const auto repeats = repeat_probe_.Decided(now)) renderer_.SetRepeats(*repeats);
}

void TerminalScreen::RedrawWhole() {
  renderer_.Invalidate();
  notice_up_ = false;
  frame_due_ = has_frame_;
}

std::optional<TerminalScreen::Origin> TerminalScreen::Measure() {
  const int rows_before = rows_;
  winsize size{};
  // A terminal that does not know its size (a bare pseudo-terminal reports
  // zero) is taken to be as large as the screen.
  if (::ioctl(tty_fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    columns_ = size.ws_col;
    rows_ = size.ws_row;
  } else {
    columns_ = kScreenColumns;
    rows_ = kScreenRows;
  }
  // The signals' restore leaves the cursor where the program's own does.
  if (rows_ != rows_before) signals::UpdateRestoreBytes(RestoreBytes());
  const bool was_too_small = too_small_;
  too_small_ = columns_ < kScreenColumns || rows_ < kScreenRows;
  if (too_small_ != was_too_small) RedrawWhole();
  if (too_small_) return std::nullopt;
  const Origin origin{(columns_ - kScreenColumns) / 2, (rows_ - kScreenRows) / 2};
  renderer_.SetOrigin(origin.col_offset, origin.row_offset,
                      origin.col_offset + kScreenColumns == columns_ &&
                          origin.row_offset + kScreenRows == rows_);
  return origin;
}

void TerminalScreen::TakenDown() {
  up_ = false;
  signals::SetScreenShown(false);
}

// The modes a frame cut short may leave on go off with the rest.
std::string TerminalScreen::RestoreBytes() const {
  std::string bytes(kInputModesOff);
  bytes += kResetLook;
  bytes += renderer_.LeaveInsertMode();
  bytes += renderer_.LeaveLineSet();
  // At the terminal's bottom-left, as curses' endwin leaves it: on a
  // terminal that ignores the alternate screen (GNU screen's default) what
  // follows starts at the first column of the last row and scrolls the last
  // frame up rather than writing over it; one that has it brings the user's
  // cursor back with the normal screen.
  AppendCursorPosition(bytes, rows_, 1);
  bytes += kLeaveScreen;
  if (linux_console_) bytes += kClearConsole;
  return bytes;
}

}  // namespace ostravander::terminal
