#include "terminal/cp437.h"

#include <array>

namespace ostravander::platform {

namespace {

// Glyphs of bytes 0 to 31: the PC draws them as symbols, not controls.
constexpr std::array<char32_t, 32> kLowGlyphs = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
};

// Glyphs of bytes 128 to 255.
constexpr std::array<char32_t, 128> kHighGlyphs = {
    // 128: accented letters and currency signs
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    // 160
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    // 176: shades and box drawing
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    // 224: Greek letters and mathematical signs
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U' ',
};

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
    case 249:              // bullet operator
    case 250: return '~';  // middle dot
    default: return '\0';
  }
}

}  // namespace

char32_t Cp437Glyph(std::uint8_t byte) {
  if (byte < 32) return kLowGlyphs[byte];
  if (byte == kDelete) return U'\u2302';
  if (byte < 128) return byte;
  return kHighGlyphs[byte - 128];
}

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

}  // namespace ostravander::platform
