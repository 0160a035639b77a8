#include "terminal/terminfo_entry.h"

#include <algorithm>

// Terminfo's header names every capability as a macro; nothing below this
// file's own functions may share one of those names.
#include <term.h>

namespace ostravander::platform {

namespace {

// What setupterm returns on success: curses's OK, which its header defines
// and terminfo's does not.
constexpr int kSetUpTerminal = 0;

bool IsPaddingByte(char c) { return (c >= '0' && c <= '9') || c == '.' || c == '*' || c == '/'; }

std::string TerminfoString(const char* name) {
  const char* value = tigetstr(name);
  // -1 says the name is no string capability, 0 that the entry lacks it.
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

// RGB is a flag in most entries, a number (bits a colour) in some.
bool TakesDirectColour() {
  return tigetflag("RGB") > 0 || tigetflag("Tc") > 0 || tigetnum("RGB") > 0;
}

}  // namespace

std::string WithoutTerminfoPadding(std::string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    if (text.substr(at, 2) == "$<") {
      const std::size_t close = text.find('>', at + 2);
      const std::string_view inside =
          close == std::string_view::npos ? std::string_view{} : text.substr(at + 2, close - at - 2);
      if (close != std::string_view::npos && std::all_of(inside.begin(), inside.end(), IsPaddingByte)) {
        at = close + 1;
        continue;
      }
    }
    out += text[at++];
  }
  return out;
}

bool IsAnsiCursorAddress(std::string_view cup) { return cup == "\x1b[%i%p1%d;%p2%dH"; }

// The terminfo library keeps the entry it reads as its current terminal;
// the one it had before is put back, so that nothing of this stays behind.
TerminfoEntry ReadTerminfoEntry(const std::string& term) {
  TerminfoEntry entry;
  if (term.empty()) return entry;
  TERMINAL* const previous = cur_term;
  int error = 0;
  if (setupterm(term.c_str(), -1, &error) != kSetUpTerminal) {
    set_curterm(previous);
    return entry;
  }
  entry.known = true;
  entry.cup = WithoutTerminfoPadding(TerminfoString("cup"));
  entry.colour_count = std::max(0, tigetnum("colors"));
  entry.direct_colour = TakesDirectColour();
  entry.line_drawing =
      LineDrawingSet::FromTerminfo(TerminfoString("acsc"), TerminfoString("smacs"),
                                   TerminfoString("rmacs"), TerminfoString("enacs"));
  del_curterm(set_curterm(previous));
  return entry;
}

}  // namespace ostravander::platform
