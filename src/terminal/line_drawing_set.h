#pragma once

#include <array>
#include <string>
#include <string_view>

namespace ostravander::terminal {

// A terminal's line-drawing character set, which nearly every terminal has
// whatever its encoding: the VT100's, reached by switching into it and out
// again. Its glyphs are named by the VT100's letters: 'q' is a horizontal
// line, 'l' an upper left corner, 'a' a checkerboard, and so on.
class LineDrawingSet {
 public:
  // No set: every glyph beyond ASCII is drawn with an ASCII stand-in.
  LineDrawingSet() = default;

  // From a terminfo entry's strings: acsc (pairs of a VT100 letter and the
  // character the terminal draws it with in its set), smacs and rmacs (into
  // the set and out), enacs (makes the set reachable; often empty). Padding
  // ("$<2>") is taken out. No set unless acsc, smacs and rmacs all exist.
  static LineDrawingSet FromTerminfo(std::string_view acsc, std::string_view smacs,
                                     std::string_view rmacs, std::string_view enacs);

  bool empty() const { return enter_.empty(); }
  // Whether the set has every line, corner, tee and cross: what boxes and
  // letters made of lines need. A set that has only some of them (the
  // VT52's has a line or two) is given none.
  bool DrawsLines() const;
  // The character to send, in the set, for a VT100 letter; 0 when the set
  // has no such glyph.
  char CharacterFor(char letter) const;

  const std::string& enable() const { return enable_; }
  const std::string& enter() const { return enter_; }
  const std::string& exit() const { return exit_; }

 private:
  bool HasEveryLine() const;

  std::array<char, 128> characters_{};
  std::string enable_;
  std::string enter_;
  std::string exit_;
};

}  // namespace ostravander::terminal
