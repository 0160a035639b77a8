#pragma once

#include <string>
#include <string_view>

#include "terminal/line_drawing_set.h"

namespace ostravander::platform {

// What the program takes from a terminal type's terminfo entry. The names
// differ from terminfo's own, which its header makes macros.
struct TerminfoEntry {
  bool known = false;  // whether terminfo has the type at all
  // cup, padding taken out; empty where the type cannot address the cursor.
  std::string cup;
  int colour_count = 0;  // colors; 0 where the entry gives none
  bool direct_colour = false;  // the RGB or Tc flag: the terminal takes 24-bit colours
  LineDrawingSet line_drawing;
};

// The entry of the terminal type; a type terminfo does not know (or none)
// gives an entry that is not known.
TerminfoEntry ReadTerminfoEntry(const std::string& term);

// Terminfo's delays, "$<5>" or "$<2*/>", taken out: they are for the library
// that sends a string to wait on a slow line, and a terminal would draw them
// as text.
std::string WithoutTerminfoPadding(std::string_view text);

// Whether cup is the ANSI cursor position, "CSI row ; col H", the form the
// screen is drawn with.
bool IsAnsiCursorAddress(std::string_view cup);

}  // namespace ostravander::platform
