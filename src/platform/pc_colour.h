#pragma once

#include <cstdint>

namespace ostravander::platform {

// The sixteen colours of the PC text screen, by their numbers.
enum class PcColour : std::uint8_t {
  kBlack,
  kBlue,
  kGreen,
  kCyan,
  kRed,
  kMagenta,
  kBrown,
  kLightGrey,
  kDarkGrey,
  kLightBlue,
  kLightGreen,
  kLightCyan,
  kLightRed,
  kLightMagenta,
  kYellow,
  kWhite,
};

// A cell's colours: a foreground and a background. A background of 8 or more
// is the PC's bit 7, which this screen shows as a bright background where a
// PC in its blinking mode would blink. Kept as the PC's attribute byte,
// background * 16 + foreground, for the renderer and the saved screens; a
// glyph, a number or a colour alone does not make one.
class Attr {
 public:
  // The PC's plain text: light grey on black.
  constexpr Attr() = default;
  constexpr explicit Attr(PcColour foreground, PcColour background = PcColour::kBlack)
      : byte_(static_cast<std::uint8_t>(static_cast<int>(background) * 16 +
                                        static_cast<int>(foreground))) {}

  // The attribute of a PC attribute byte, where the byte comes from outside
  // (a fuzzer's input, a screen read back).
  static constexpr Attr FromByte(std::uint8_t byte) {
    Attr attr;
    attr.byte_ = byte;
    return attr;
  }

  constexpr PcColour Foreground() const { return static_cast<PcColour>(byte_ & 0x0F); }
  constexpr PcColour Background() const { return static_cast<PcColour>(byte_ >> 4); }
  // Bit 7: a bright background, or blinking on a PC that blinks.
  constexpr bool Blinks() const { return (byte_ & 0x80) != 0; }
  constexpr std::uint8_t Byte() const { return byte_; }

  // The attribute with its foreground dropped: what a shadow cast on the cell
  // keeps of it.
  constexpr Attr BackgroundOnly() const { return FromByte(byte_ & 0xF0); }

  friend constexpr bool operator==(Attr, Attr) = default;

 private:
  std::uint8_t byte_ = static_cast<std::uint8_t>(PcColour::kLightGrey);
};

constexpr Attr Attribute(PcColour foreground, PcColour background = PcColour::kBlack) {
  return Attr(foreground, background);
}

// The colour's name as the PC's manuals give it ("light grey").
constexpr const char* ColourName(PcColour colour) {
  constexpr const char* kNames[] = {"black",     "blue",          "green",       "cyan",
                                    "red",       "magenta",       "brown",       "light grey",
                                    "dark grey", "light blue",    "light green", "light cyan",
                                    "light red", "light magenta", "yellow",      "white"};
  return kNames[static_cast<int>(colour) & 0x0F];
}

}  // namespace ostravander::platform
