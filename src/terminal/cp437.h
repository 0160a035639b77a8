#pragma once

#include <cstdint>
#include <string>

namespace ostravander::platform {

// The Unicode code point of the glyph a PC shows for a code page 437 byte.
// Bytes 0 and 255 show as blanks.
char32_t Cp437Glyph(std::uint8_t byte);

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

}  // namespace ostravander::platform
