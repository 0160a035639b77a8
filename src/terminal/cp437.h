#pragma once

#include <cstdint>
#include <string>

#include "platform/code_page_437.h"

namespace ostravander::terminal {

// A printable ASCII character that stands in for the byte's glyph on a
// terminal that cannot show it: line drawing as + - = |, shades as : and #,
// accented letters without their accents.
char Cp437AsciiFallback(std::uint8_t byte);

// The VT100 line-drawing letter of the glyph nearest the byte's: 'q' for
// both the single and the double horizontal line, 'a' (a checkerboard) for
// all three shades, and so on; 0 for a glyph the VT100 set has nothing for
// (blocks, arrows, triangles, letters).
char Cp437LineDrawingLetter(std::uint8_t byte);

// Appends the UTF-8 encoding of a code point.
void AppendUtf8(std::string& out, char32_t code_point);

}  // namespace ostravander::terminal
