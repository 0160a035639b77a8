#include "terminal/cp437.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

namespace ostravander::terminal {

using platform::Cp437Glyph;

namespace {

TEST(Cp437Test, SpotGlyphs) {
  // Bytes below 32 and byte 127 have pictures here, not control meanings; 0 and 255 are blanks.
  const std::map<int, char32_t> expected = {
      {0, U' '},        {1, U'\u263A'},   {2, U'\u263B'},   {3, U'\u2665'},   {17, U'\u25C4'},
      {31, U'\u25BC'},  {32, U' '},       {65, U'A'},       {126, U'~'},      {127, U'\u2302'},
      {128, U'\u00C7'}, {176, U'\u2591'}, {179, U'\u2502'}, {196, U'\u2500'}, {201, U'\u2554'},
      {205, U'\u2550'}, {219, U'\u2588'}, {224, U'\u03B1'}, {249, U'\u2219'}, {250, U'\u00B7'},
      {254, U'\u25A0'}, {255, U' '},
  };
  for (const auto& [byte, glyph] : expected) {
    EXPECT_EQ(Cp437Glyph(static_cast<std::uint8_t>(byte)), glyph) << "byte " << byte;
  }
}

// A slip in the table shows as a control character or as two bytes that
// share a glyph; only the blanks 0, 32 and 255 may.
TEST(Cp437Test, EveryByteHasItsOwnPrintableGlyph) {
  std::map<char32_t, int> owner;
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and never end the loop.
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t glyph = Cp437Glyph(static_cast<std::uint8_t>(byte));
    EXPECT_TRUE(glyph >= 0x20 && !(glyph >= 0x7F && glyph < 0xA0)) << "byte " << byte;
    if (glyph == U' ') continue;
    // emplace keeps the first owner of a glyph, so on a clash it->second names the earlier byte.
    const auto [it, fresh] = owner.emplace(glyph, byte);
    EXPECT_TRUE(fresh) << "bytes " << it->second << " and " << byte << " share a glyph";
  }
  // 256 bytes less the three blanks. A further byte wrongly mapped to a space skips the checks
  // above but lowers this count.
  EXPECT_EQ(owner.size(), 253u);
}

TEST(Cp437Test, AsciiFallbackIsPrintableAndKeepsAscii) {
  for (int byte = 0; byte < 256; ++byte) {
    const char fallback = Cp437AsciiFallback(static_cast<std::uint8_t>(byte));
    EXPECT_TRUE(fallback >= 0x20 && fallback <= 0x7E) << "byte " << byte;
    if (byte >= 32 && byte < 127) {
      EXPECT_EQ(fallback, static_cast<char>(byte));
    }
  }
}

TEST(Cp437Test, AsciiFallbackDrawsLinesShadesAndLetters) {
  // Single and double verticals share '|', while horizontals stay apart as '-' and '='. Corners
  // and crossings become '+', and accented letters lose their accent: 130 gives 'e'.
  const std::map<int, char> expected = {
      {179, '|'}, {186, '|'}, {196, '-'}, {205, '='}, {218, '+'}, {197, '+'}, {188, '+'},
      {176, ':'}, {177, '#'}, {178, '#'}, {219, '#'}, {130, 'e'}, {154, 'U'}, {0, ' '},
      {255, ' '}, {16, '>'},  {17, '<'},
  };
  for (const auto& [byte, fallback] : expected) {
    EXPECT_EQ(Cp437AsciiFallback(static_cast<std::uint8_t>(byte)), fallback) << "byte " << byte;
  }
}

TEST(Cp437Test, Utf8EncodesEachLength) {
  // One code point for each length from one to four bytes. U+2500 splits into the bits 0010,
  // 010100 and 000000, which gives E2 94 80.
  const std::map<char32_t, std::string> expected = {
      {U'A', "A"},
      {U'\u00E9', "\xC3\xA9"},
      {U'\u2500', "\xE2\x94\x80"},
      {U'\U0001F600', "\xF0\x9F\x98\x80"},
  };
  for (const auto& [code_point, bytes] : expected) {
    // The leading "x" proves that the bytes are appended and that earlier text stays.
    std::string out = "x";
    AppendUtf8(out, code_point);
    EXPECT_EQ(out, "x" + bytes) << "U+" << std::hex << static_cast<std::uint32_t>(code_point);
  }
}

}  // namespace
}  // namespace ostravander::terminal
