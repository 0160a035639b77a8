/*
 * Converts between code page 437 bytes and UTF-8 through Unicode code points. GlyphText maps each
 * byte straight to its glyph, while Cp437Text first runs DecodeUtf8 and then looks each code point
 * up in the code page. Malformed input does not stop a conversion: it travels on as a replacement
 * character.
 */
#include "support/cp437_text.h"

#include <gtest/gtest.h>

#include "terminal/cp437.h"

namespace ostravander::testing {

namespace {

constexpr char32_t kReplacement = U'\uFFFD';

// The length of a UTF-8 sequence from its first byte, and that byte's bits.
std::pair<int, char32_t> SequenceStart(unsigned char byte) {
  if (byte < 0x80) return {1, byte};
  if ((byte & 0xE0) == 0xC0) return {2, byte & 0x1Fu};
  if ((byte & 0xF0) == 0xE0) return {3, byte & 0x0Fu};
  if ((byte & 0xF8) == 0xF0) return {4, byte & 0x07u};
  // A stray continuation byte (0x80 to 0xBF) or 0xF8 and above starts no sequence; length 0 makes
  // DecodeUtf8 emit one replacement for it.
  return {0, 0};
}

}  // namespace

std::string GlyphText(std::string_view cp437) {
  std::string text;
  for (char byte : cp437) terminal::AppendUtf8(text, platform::Cp437Glyph(static_cast<std::uint8_t>(byte)));
  return text;
}

std::u32string DecodeUtf8(std::string_view utf8) {
  std::u32string code_points;
  for (std::size_t at = 0; at < utf8.size();) {
    auto [length, code_point] = SequenceStart(static_cast<unsigned char>(utf8[at++]));
    bool whole = length > 0;
    for (int i = 1; whole && i < length; ++i) {
      // A byte that continues nothing is left unread, so it starts the next sequence: E2 41 gives
      // U+FFFD, then 'A'.
      whole = at < utf8.size() && (static_cast<unsigned char>(utf8[at]) & 0xC0) == 0x80;
      if (whole) code_point = (code_point << 6) | (static_cast<unsigned char>(utf8[at++]) & 0x3Fu);
    }
    code_points += whole ? code_point : kReplacement;
  }
  return code_points;
}

std::string Cp437Text(std::string_view utf8) {
  std::string bytes;
  for (char32_t glyph : DecodeUtf8(utf8)) {
    const auto byte = platform::Cp437ByteOf(glyph);
    EXPECT_TRUE(byte) << "U+" << std::hex << static_cast<std::uint32_t>(glyph)
                      << " is no glyph of code page 437, in \"" << utf8 << "\"";
    // The '?' keeps one byte per glyph, so later characters stay in their columns.
    bytes += static_cast<char>(byte.value_or('?'));
  }
  return bytes;
}

char32_t LineDrawingGlyph(char32_t letter) {
  constexpr std::u32string_view kLetters = U"+,-.0`afgjklmnqtuvwxyz{|}~";
  constexpr std::u32string_view kGlyphs =
      U"\u2192\u2190\u2191\u2193\u2588\u25C6\u2592\u00B0\u00B1\u2518\u2510\u250C\u2514"
      U"\u253C\u2500\u251C\u2524\u2534\u252C\u2502\u2264\u2265\u03C0\u2260\u00A3\u00B7";
  static_assert(kLetters.size() == kGlyphs.size());
  const std::size_t at = kLetters.find(letter);
  return at == std::u32string_view::npos ? U'\0' : kGlyphs[at];
}

}  // namespace ostravander::testing
