#include "terminal/line_drawing_set.h"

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

// Terminfo's delays, "$<5>" or "$<2*/>", are for the library that sends the
// string to wait on a slow line; a terminal would draw them as text.
std::string WithoutPadding(std::string_view text) {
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

std::string TerminfoString(const char* name) {
  const char* value = tigetstr(name);
  // -1 says the name is no string capability, 0 that the entry lacks it.
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

}  // namespace

LineDrawingSet LineDrawingSet::FromTerminfo(std::string_view acsc, std::string_view smacs,
                                            std::string_view rmacs, std::string_view enacs) {
  LineDrawingSet set;
  if (acsc.empty() || smacs.empty() || rmacs.empty()) return set;
  for (std::size_t at = 0; at + 1 < acsc.size(); at += 2) {
    const auto letter = static_cast<unsigned char>(acsc[at]);
    if (letter < set.characters_.size()) set.characters_[letter] = acsc[at + 1];
  }
  set.enable_ = WithoutPadding(enacs);
  set.enter_ = WithoutPadding(smacs);
  set.exit_ = WithoutPadding(rmacs);
  if (set.enter_.empty() || set.exit_.empty()) return {};
  return set;
}

bool LineDrawingSet::DrawsLines() const {
  constexpr std::string_view kLines = "jklmnqtuvwx";
  return !empty() && std::all_of(kLines.begin(), kLines.end(),
                                 [this](char letter) { return CharacterFor(letter) != '\0'; });
}

char LineDrawingSet::CharacterFor(char letter) const {
  const auto index = static_cast<unsigned char>(letter);
  return index < characters_.size() ? characters_[index] : '\0';
}

// The terminfo library keeps the entry it reads as its current terminal;
// the one it had before is put back, so that nothing of this stays behind.
LineDrawingSet LineDrawingSetOfTerminal(const std::string& term) {
  if (term.empty()) return {};
  TERMINAL* const previous = cur_term;
  int error = 0;
  if (setupterm(term.c_str(), -1, &error) != kSetUpTerminal) {
    set_curterm(previous);
    return {};
  }
  LineDrawingSet set =
      LineDrawingSet::FromTerminfo(TerminfoString("acsc"), TerminfoString("smacs"),
                                   TerminfoString("rmacs"), TerminfoString("enacs"));
  del_curterm(set_curterm(previous));
  return set;
}

}  // namespace ostravander::platform
