#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "terminal/input_decoder.h"

namespace ostravander::terminal {

// How far the terminal repeats a glyph with "CSI n b".
struct Repeats {
  bool repeat = false;
  bool ascii_only = false;  // only a glyph written as one ASCII byte in the normal set
  friend bool operator==(const Repeats&, const Repeats&) = default;
};

// Finds out whether the terminal repeats, by asking it, since many
// terminals run under a name whose entry lists the repeat and do not
// repeat (urxvt as xterm-256color), or repeat only ASCII (tmux, where TMUX
// does not reach the program: sudo, su -, env -i, ssh from a pane).
//
// The probe writes a glyph on the terminal's second row, repeats it once
// and asks where the cursor went; the same with a glyph beyond ASCII (or of
// the line-drawing set) on the third row. The cursor two cells on says the
// terminal repeats that glyph; one cell on, or anywhere else, says it does
// not. The probe is written before the clear of the first frame, which
// erases it, and the program draws without repeats until the answers come:
// a slow link does not hold the start. A terminal that does not answer
// within kPatience of the probe's bytes leaving gets no repeat.
//
// It can be fooled by a terminal that moves its cursor on "CSI n b"
// without writing anything, and by one that answers where its cursor
// would be without having drawn there: both are taken to repeat. A
// multiplexer answers from its own screen, which is what it then draws. A
// terminal that draws the glyph beyond ASCII two cells wide answers one
// cell further on, and gets no repeat of it. Where it is in doubt, the
// probe says no.
class RepeatProbe {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kPatience{1000};

  // The rows the probes are written on: never the first, where a report of
  // the cursor reads as F3 with modifiers.
  static constexpr int kAsciiRow = 2;
  static constexpr int kOtherRow = 3;

  // The bytes that write a glyph alone, and those that put back the
  // character set it took.
  struct Glyph {
    std::string written;
    std::string after;
  };

  // Repeats as far as the terminal's entry, and the multiplexer it runs in,
  // claim; no probe where they claim none.
  explicit RepeatProbe(Repeats claimed) : claimed_(claimed) {}

  // The probe is yet to be written.
  bool Due() const { return claimed_.repeat && !asked_; }
  // The bytes of the probe: an ASCII glyph's, and another's where the
  // terminal is told to repeat glyphs beyond ASCII at all.
  std::string Ask(const Glyph& ascii, const std::optional<Glyph>& other);
  // The probe's bytes have reached the terminal: the patience starts.
  void Sent(Clock::time_point now);
  // Reports of the cursor's position, of the probe's or not.
  void Take(const std::vector<InputDecoder::CursorPosition>& reports);
  // How far the terminal repeats, once it is known: once every answer came,
  // or the patience is over. Nothing before, and nothing after it was told.
  std::optional<Repeats> Decided(Clock::time_point now);

 private:
  Repeats claimed_;
  bool asked_ = false;
  bool other_asked_ = false;
  bool told_ = false;
  std::optional<Clock::time_point> sent_;
  std::optional<bool> ascii_repeats_;
  std::optional<bool> other_repeats_;
};

}  // namespace ostravander::terminal
