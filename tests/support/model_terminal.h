#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ostravander::testing {

// A terminal of the kind the renderer writes for: absolute, column and
// relative moves, BS, CR and LF, NUL as padding, a whole-screen clear, SGR colours of 16 or 24
// bits, UTF-8 glyphs, the line-drawing set as G0 or G1 (ESC ( 0, ESC ) 0, SO,
// SI), the repeat of the glyph just written (or of ASCII only, or none, as
// some terminals have it), inserted characters and insert
// mode, a scroll region, and the pending wrap after the last column or, for a
// terminal that wraps at once, the wrap itself.
//
// It keeps the modes a program sets and has to give back: the private modes
// by number, one or several to a sequence (the cursor's visibility, the
// alternate screen, the mouse reports, bracketed pastes and any other), the
// insert mode, the colours and the character set in use. The alternate
// screen is a screen of its own, blank when entered; leaving it brings back
// the normal screen's cells and cursor, and nothing else, as a terminal that
// saves no more than that does. It takes the requests for its status and for
// the cursor's position, the bell, and the Linux console's tuning of it.
//
// It fails on anything else, on a write that would wrap into a glyph or
// scroll (but for the lines after the program on a terminal that ignores the
// alternate screen), on a line feed or a move down or up across a scroll region's edge,
// on a relative move or BS from a pending wrap, where terminals differ, and on
// a private mode that changes how what follows is drawn.
class ModelTerminal {
 public:
  static constexpr int kDefaultColour = -1;  // the terminal's own, after SGR 0

  // The private modes the tests name.
  static constexpr int kCursorVisible = 25;
  static constexpr int kMouseButtons = 1000;  // presses and releases reported
  static constexpr int kMouseDrags = 1002;    // and the moves with a button held
  static constexpr int kMouseSgrForm = 1006;  // in the SGR form, of any column
  static constexpr int kAlternateScreen = 1049;
  static constexpr int kBracketedPaste = 2004;

  struct TermCell {
    char32_t glyph = U' ';
    int fg = kDefaultColour;  // PC colour numbers 0 to 15
    int bg = kDefaultColour;
  };

  struct Behaviour {
    // A glyph in the last column wraps at once (am without xenl); in the
    // bottom-right cell it scrolls.
    bool wraps_at_once = false;
    bool line_feed_returns = false;  // LF arrives as CR LF, as a tty with ONLCR sends it
    bool repeats_ascii_only = false;  // as tmux: a repeat of another glyph does nothing
    bool ignores_repeats = false;     // as urxvt: a repeat does nothing, whatever its entry says
    // What arrives may have lost the end of a sequence, thrown away with the
    // bytes queued behind it: a sequence broken off by the next ESC is
    // dropped, as terminals drop it, where it would fail otherwise.
    bool output_cut_short = false;
    // As GNU screen by default: mode 1049 is kept but draws on the one
    // screen. Once it is reset, what follows the program is the shell's, and
    // a line feed on the last row scrolls, as it does there.
    bool ignores_alternate_screen = false;
  };

  // A request for a report: 5 for the terminal's status, 6 for the cursor's
  // position. Its answer comes after all the terminal has sent before: the
  // status good, the cursor where it stands then.
  struct Request {
    int kind;
    // Whether reports of the mouse or of pastes could still follow the answer.
    bool reporting_input;
    friend bool operator==(const Request&, const Request&) = default;
  };

  // The bell as it rang, tuned as the Linux console is told (CSI 10 ; Hz ],
  // CSI 11 ; ms ]); 0 is the console's own pitch or length.
  struct Bell {
    int pitch_hz = 0;
    int duration_ms = 0;
    friend bool operator==(const Bell&, const Bell&) = default;
  };

  ModelTerminal(int columns, int rows) : ModelTerminal(columns, rows, Behaviour{}) {}
  ModelTerminal(int columns, int rows, Behaviour behaviour);

  ::testing::AssertionResult Feed(std::string_view bytes);

  // Of the screen now shown.
  const TermCell& At(int col, int row) const {
    return cells_[static_cast<std::size_t>((row - 1) * columns_ + (col - 1))];
  }
  int CursorCol() const { return col_; }
  int CursorRow() const { return row_; }
  bool CursorVisible() const { return Mode(kCursorVisible); }
  // Whether letters would now come out as lines.
  bool InLineSet() const { return shifted_out_ ? g1_lines_ : g0_lines_; }

  // A private mode as it now stands; one never set or reset as a terminal
  // starts with it.
  bool Mode(int private_mode) const;
  bool InsertMode() const { return insert_mode_; }
  bool OnAlternateScreen() const { return Mode(kAlternateScreen); }
  // How often it went over from the normal screen to the alternate one.
  int AlternateScreenEntries() const { return alternate_screen_entries_; }
  // The colours the next glyph or clear is given.
  int Foreground() const { return fg_; }
  int Background() const { return bg_; }
  // Whether it sends input of its own: mouse reports, focus changes, pastes
  // bracketed.
  bool ReportsInput() const;
  const std::vector<Request>& Requests() const { return requests_; }
  // The answers to the requests since the last call, as the terminal sends
  // them to the program.
  std::string TakeAnswers() { return std::exchange(answers_, {}); }
  const std::vector<Bell>& Bells() const { return bells_; }

  // The terminal as a user's shell has it: the normal screen, every private
  // mode as the terminal starts with it (no mouse reports and no bracketed
  // pastes, the cursor shown), its own colours, no insert mode, letters as
  // letters and the bell as the console tunes it. A failure names what
  // differs.
  ::testing::AssertionResult AsTheUserHadIt() const;
  // "private mode 1000 (mouse reports)"
  static std::string PrivateModeName(int private_mode);

 private:
  std::size_t Escape(std::string_view bytes, std::size_t at);
  void Designate(bool& lines, char set);
  void Csi(std::string_view parameters, char final_byte);
  void SetModes(bool private_modes, const std::vector<int>& modes, bool on);
  void SetPrivateMode(int mode, bool on);
  void SwitchScreen(bool to_alternate);
  void Tune(const std::vector<int>& p);
  void Answer(int request);
  void MoveTo(int col, int row);
  void Sgr(const std::vector<int>& p);
  void Print(char32_t glyph);
  bool Control(char32_t glyph);
  void Repeat(int count);
  void InsertBlanks(int count);
  void SetScrollRegion(const std::vector<int>& p);
  void MoveRows(int delta);
  void ScrollUp();

  int columns_;
  int rows_;
  Behaviour behaviour_;
  std::vector<TermCell> cells_;
  // The normal screen's cells and cursor while the alternate screen is shown.
  std::vector<TermCell> normal_cells_;
  int normal_col_ = 1;
  int normal_row_ = 1;
  int alternate_screen_entries_ = 0;
  int col_ = 1;
  int row_ = 1;
  bool wrap_pending_ = false;
  // Those set or reset so far.
  std::map<int, bool> private_modes_;
  int fg_ = kDefaultColour;
  int bg_ = kDefaultColour;
  bool g0_lines_ = false;
  bool g1_lines_ = false;
  bool shifted_out_ = false;
  bool insert_mode_ = false;
  // The rows a line feed at the foot of scrolls, and a move down or up stops at.
  int region_top_ = 1;
  int region_bottom_;
  // What a repeat writes: the glyph just written, and nothing after anything else.
  char32_t repeatable_ = 0;
  std::vector<Request> requests_;
  std::string answers_;
  Bell tuning_;
  std::vector<Bell> bells_;
  std::string error_;
  std::vector<int> parameters_;  // of the sequence being read
};

}  // namespace ostravander::testing
