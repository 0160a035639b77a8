#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/input_event.h"

namespace ostravander::terminal {

// Turns the bytes a terminal sends into key and mouse events, with no terminal
// in sight. It knows the xterm sequences (CSI and SS3, with modifiers), the
// Linux console's forms and xterm mouse reports (SGR 1006 and the classic
// form). A lone Esc is held until the Esc timeout (the terminal's ESCDELAY)
// passes without a following byte.
// Mouse positions are terminal cells from 1; the backend maps them to the screen.
//
// A terminal that sends Alt as the eighth bit (xterm's default) sends Alt+D
// as the letter with that bit set: U+00E4 in UTF-8, the byte 0xE4 in a
// single-byte encoding. Such a character is read as Alt with its letter
// where the program binds Alt with that letter; any other text beyond ASCII
// is dropped. Both forms are read whatever the locale: a terminal's encoding
// and the locale a program is run with do not always agree (a UTF-8 terminal
// and no locale over ssh or under "env -u LANG"). A lone first byte of a
// UTF-8 character waits for the rest as a lone Esc does, and is taken for a
// single byte when none comes: so 0xE4 from a terminal of a single-byte set
// counts the Esc timeout late, and, as with Esc, a character whose bytes come
// further apart than that is misread.
//
// A report of the cursor's position, ESC [ row ; col R, is an answer and no
// key where its row is not 1. A terminal sends F3 with modifiers as
// ESC [ 1 ; m R, which has the same form: so the program asks where the
// cursor is only on other rows, and a report of row 1 is read as that key.
//
// A bracketed paste, the bytes between ESC [ 200 ~ and ESC [ 201 ~, comes
// as one paste event, whatever it holds (Esc and other control bytes
// included) and however the reads split it. Only its first kLongestPaste
// bytes are kept; a paste whose end does not come within kPasteQuiet of its
// last byte ends there.
class InputDecoder {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kDefaultEscTimeout{25};

  static constexpr std::size_t kLongestPaste = 1024;
  static constexpr std::chrono::milliseconds kPasteQuiet{1000};

  explicit InputDecoder(std::chrono::milliseconds esc_timeout = kDefaultEscTimeout)
      : esc_timeout_(esc_timeout) {}

  // Bytes read at time now. Returns every event they complete.
  std::vector<platform::InputEvent> Feed(std::string_view bytes, Clock::time_point now);
  // No bytes arrived by time now: reports a pending lone Esc (or a sequence cut
  // short) once the Esc timeout has passed since its last byte.
  std::vector<platform::InputEvent> Expire(Clock::time_point now);
  // When Expire next has something to report, if anything is pending.
  std::optional<Clock::time_point> Deadline() const;
  // Whether the terminal has answered a request for its status (ESC [ 5 n)
  // since the last call.
  bool TakeStatusAnswer();
  // A terminal cell, from 1.
  struct CursorPosition {
    int row;
    int col;
    friend bool operator==(const CursorPosition&, const CursorPosition&) = default;
  };
  // The reports of the cursor's position since the last call, oldest first;
  // only the latest kKeptCursorReports are kept.
  static constexpr std::size_t kKeptCursorReports = 4;
  std::vector<CursorPosition> TakeCursorReports() { return std::exchange(cursor_reports_, {}); }

 private:
  void DecodePending(std::vector<platform::InputEvent>& events);
  // Takes the bytes of a paste begun; whether its end came among them.
  bool TakePasted(std::string_view& rest, std::vector<platform::InputEvent>& events);
  void KeepPasted(std::string_view bytes);
  void EndPaste(std::vector<platform::InputEvent>& events);
  void KeepCursorReport(CursorPosition cursor);

  std::chrono::milliseconds esc_timeout_;
  std::string pending_;
  Clock::time_point last_byte_{};
  // An overlong sequence was cut off: its remaining parameters and final byte
  // are skipped as they arrive instead of being stored.
  bool skipping_overlong_ = false;
  bool in_paste_ = false;
  std::string pasted_;
  bool status_answered_ = false;
  std::vector<CursorPosition> cursor_reports_;
};

}  // namespace ostravander::terminal
