#pragma once

#include <string>
#include <string_view>

// Code page 437 screen text written and read as UTF-8, so that tests show
// and take the glyphs a PC draws ("┌─┐", "░") rather than byte numbers.
namespace ostravander::testing {

// The UTF-8 text of code page 437 bytes, each byte as the glyph it shows.
std::string GlyphText(std::string_view cp437);

// The code points of UTF-8 text; a malformed sequence gives U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8);

// UTF-8 glyph text as code page 437 bytes. A glyph the code page lacks fails
// the test that wrote it.
std::string Cp437Text(std::string_view utf8);

// What a terminal's VT100 line-drawing set shows for one of its letters
// ('q' a horizontal line, 'a' a checkerboard; tmux adds arrows and a block);
// 0 for a character the set leaves as it is.
char32_t LineDrawingGlyph(char32_t letter);

}  // namespace ostravander::testing
