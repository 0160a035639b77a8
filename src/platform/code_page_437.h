#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ostravander::platform {

// The Unicode code point of the glyph a PC shows for a code page 437 byte.
// Bytes 0 and 255 show as blanks.
char32_t Cp437Glyph(std::uint8_t byte);

// The code page 437 byte whose glyph is the code point; nothing where the
// code page has no such glyph.
std::optional<std::uint8_t> Cp437ByteOf(char32_t code_point);

// UTF-8 text in code page 437, one byte a character: each character as the
// byte of its glyph, a control as a blank, and '?' for a character the code
// page has no glyph for and for each byte that is not well-formed UTF-8.
std::string Cp437FromUtf8(std::string_view utf8);

}  // namespace ostravander::platform
