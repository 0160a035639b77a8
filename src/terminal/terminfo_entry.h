#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "terminal/line_drawing_set.h"

namespace ostravander::terminal {

// What the program takes from a terminal type's terminfo entry. The names
// differ from terminfo's own, which its header makes macros.
struct TerminfoEntry {
  bool known = false;  // whether terminfo has the type at all
  bool hardcopy = false;  // hc: a printing terminal, with no screen to draw on
  bool generic = false;   // gn: a type such as "unknown" or "dialup" that names no terminal
  // cup, padding taken out; empty where the type cannot address the cursor.
  std::string cup;
  int colour_count = 0;  // colors; 0 where the entry gives none
  bool direct_colour = false;  // the RGB or Tc flag: the terminal takes 24-bit colours
  LineDrawingSet line_drawing;
  bool auto_margins = false;   // am: a glyph in the last column wraps
  bool deferred_wrap = false;  // xenl: ... only when the next glyph comes
  // The strings the renderer may move and repeat with, padding taken out;
  // empty where the entry has none.
  std::string line_start;   // cr
  std::string row_down;     // cud1
  std::string column_back;  // cub1
  std::string index_down;   // ind
  std::string column_move;  // hpa
  std::string rows_up;          // cuu
  std::string rows_down;        // cud
  std::string insert_one;   // ich1
  std::string insert_some;  // ich
  std::string enter_insert;     // smir
  std::string exit_insert;      // rmir
  std::string repeat;           // rep
  std::string scroll_region;    // csr
  // kmous: how the terminal starts a mouse report ("\E[<" for the SGR form,
  // "\E[M" for the normal one); empty where the entry has none.
  std::string mouse_report;
  // What the keys send, padding taken out; empty where the entry has none.
  std::string f5_key;       // kf5
  std::string ctrl_f5_key;  // kf29
};

// Where compiled entries are looked for, as ncurses looks: TERMINFO,
// HOME's .terminfo, each part of TERMINFO_DIRS (an empty part stands for the
// first system directory, ncurses's own default), then the system's
// directories; in each, the subdirectory named by the first letter, then
// the one named by its code in hex. An empty variable counts as unset.
struct TerminfoSearch {
  std::string terminfo;
  std::string home;
  std::string terminfo_dirs;
  std::vector<std::string> system_directories;

  // The environment's variables and Debian's directories (infocmp -D).
  static TerminfoSearch FromEnvironment();
  // The directories in the order they are looked in.
  std::vector<std::string> Directories() const;
};

// The entry of the terminal type; a type terminfo does not know (or none)
// gives an entry that is not known.
TerminfoEntry ReadTerminfoEntry(const std::string& term,
                                const TerminfoSearch& search = TerminfoSearch::FromEnvironment());

// What the program takes from the bytes of a compiled entry (term(5)); an
// entry that is not well formed is not known.
TerminfoEntry TerminfoEntryFromCompiled(std::string_view compiled);

// Terminfo's delays, "$<5>" or "$<2*/>", taken out: they are for the library
// that sends a string to wait on a slow line, and a terminal would draw them
// as text.
std::string WithoutTerminfoPadding(std::string_view text);

// Whether cup is the ANSI cursor position, "CSI row ; col H", the form the
// screen is drawn with.
bool IsAnsiCursorAddress(std::string_view cup);

}  // namespace ostravander::terminal
