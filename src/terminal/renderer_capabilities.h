#pragma once

#include <string>

namespace ostravander::terminal {

// What a terminal takes beyond the ANSI moves along a row, colours and clear
// that the renderer always uses; all off is what every terminal takes.
struct RendererCapabilities {
  bool repeat = false;          // "CSI n b" writes the glyph just written n more times
  bool repeat_ascii_only = false;  // ... where that glyph is an ASCII byte, as tmux has it
  bool column_address = false;  // "CSI n G" moves to a column of the row
  bool row_moves = false;       // "CSI n A" and "CSI n B" move up and down
  bool backspace = false;       // BS moves a column back
  // CR reaches the terminal as it is and moves to its first column, also
  // out of a pending wrap.
  bool carriage_return = false;
  bool line_feed = false;          // LF moves a row down
  bool line_feed_returns = false;  // the tty sends LF as CR LF
  // What sets the scroll region back to the whole terminal, sent with each
  // clear: a region another program left behind would stop the moves down
  // and scroll at a line feed. Empty where the terminal has no regions.
  std::string reset_scroll_region;
  // A glyph in the last column wraps at once (am without xenl): one in the
  // bottom-right cell scrolls the terminal.
  bool wraps_at_once = false;
  // A glyph in the last column leaves the cursor on its row: the terminal
  // waits to wrap, or never wraps.
  bool stays_on_row = false;
  // How a terminal that wraps at once is given its bottom-right cell without
  // a scroll: the glyph written beside it and pushed into it by inserting one
  // character, or by one written in insert mode. With neither, that cell is
  // left as it is.
  std::string insert_character;
  std::string enter_insert;
  std::string exit_insert;

  bool CanInsert() const { return !insert_character.empty() || InsertsInInsertMode(); }
  // Only where no character can be inserted: insert mode is a state that a
  // frame cut short leaves behind.
  bool InsertsInInsertMode() const {
    return insert_character.empty() && !enter_insert.empty() && !exit_insert.empty();
  }
  // What goes before and after a glyph to insert it.
  const std::string& BeforeInserted() const {
    return InsertsInInsertMode() ? enter_insert : insert_character;
  }
  const std::string& AfterInserted() const {
    static const std::string kNothing;
    return InsertsInInsertMode() ? exit_insert : kNothing;
  }
};

}  // namespace ostravander::terminal
