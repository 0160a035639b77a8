#include "terminal/cp437.h"

#include <array>

#include "platform/glyphs.h"

namespace ostravander::terminal {

namespace {

// Stand-ins, by the same ranges: bytes 0 to 31, then 128 to 255.
constexpr char kLowFallback[] = " oO****.#o#mfdd*><|!PS_|^v><L-^v";
constexpr char kHighFallback[] =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--24!<>"
    ":##|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#_||^"
    "aBGpSsutFOOd8fen"
    "=+><()/~o..vn2# ";

static_assert(sizeof(kLowFallback) == 32 + 1);
static_assert(sizeof(kHighFallback) == 128 + 1);

constexpr std::uint8_t kDelete = 127;

// VT100 line-drawing letters of bytes 176 to 223, the shades and the box
// drawing; a blank where the set has no such glyph (the blocks). Double and
// mixed lines come out single.
constexpr char kBoxDrawingLetters[] =
    "aaaxuuukkuxkjjjk"
    "mvwtqnttmlvwtqnv"
    "vwwmmllnnjl     ";
constexpr std::uint8_t kFirstBoxDrawing = 176;
static_assert(sizeof(kBoxDrawingLetters) == 48 + 1);

// The other glyphs the VT100 set has: a diamond, a middle dot, a few signs.
// It has no arrows, triangles or blocks.
char OtherLineDrawingLetter(std::uint8_t byte) {
  switch (byte) {
    case 4: return '`';    // diamond
    case 156: return '}';  // pound sign
    case 227: return '{';  // pi
    case 241: return 'g';  // plus or minus
    case 242: return 'z';  // greater than or equal to
    case 243: return 'y';  // less than or equal to
    case 248: return 'f';  // degree
    case platform::glyphs::kBullet:
    case platform::glyphs::kMiddleDot:
      return '~';
    default: return '\0';
  }
}

}  // namespace

char Cp437AsciiFallback(std::uint8_t byte) {
  if (byte < 32) return kLowFallback[byte];
  if (byte == kDelete) return '^';
  if (byte < 128) return static_cast<char>(byte);
  return kHighFallback[byte - 128];
}

char Cp437LineDrawingLetter(std::uint8_t byte) {
  if (byte >= kFirstBoxDrawing && byte < kFirstBoxDrawing + 48) {
    const char letter = kBoxDrawingLetters[byte - kFirstBoxDrawing];
    return letter == ' ' ? '\0' : letter;
  }
  return OtherLineDrawingLetter(byte);
}

void AppendUtf8(std::string& out, char32_t code_point) {
  const auto unit = [](std::uint32_t bits) { return static_cast<char>(bits); };
  const std::uint32_t cp = code_point;
  if (cp < 0x80) {
    out += unit(cp);
  } else if (cp < 0x800) {
    out += unit(0xC0 | (cp >> 6));
    out += unit(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += unit(0xE0 | (cp >> 12));
    out += unit(0x80 | ((cp >> 6) & 0x3F));
    out += unit(0x80 | (cp & 0x3F));
  } else {
    out += unit(0xF0 | (cp >> 18));
    out += unit(0x80 | ((cp >> 12) & 0x3F));
    out += unit(0x80 | ((cp >> 6) & 0x3F));
    out += unit(0x80 | (cp & 0x3F));
  }
}

}  // namespace ostravander::terminal
